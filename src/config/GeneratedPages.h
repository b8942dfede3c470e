#pragma once
// The page control holds two fixed pages first, "Главная" and "Радиоустройства"; the generated
// settings pages follow them.
inline constexpr int firstGeneratedPage = 2;
