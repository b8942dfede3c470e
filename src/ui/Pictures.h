#pragma once
// The window's pictures, drawn at start-up for the screen's pixel ratio so they stay crisp on
// high-density screens.
#include <QIcon>
#include <QPixmap>

enum class HeaderButton { ReadDevice, WriteDevice, ReadFile, WriteFile };

namespace Pictures {

QPixmap Logo(qreal pixelRatio);      // 686 × 120
QPixmap Idle(qreal pixelRatio);      // 36 × 37, no device
QPixmap Connected(qreal pixelRatio); // 36 × 37, device connected
QIcon HeaderButtonIcon(HeaderButton button);
QIcon MainTabIcon();  // 32 × 32
QIcon RadioTabIcon(); // 32 × 32

} // namespace Pictures
