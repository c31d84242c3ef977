// The tray icon's callback, as both hosts deliver it: the icon's owner receives a mouse move
// whose x coordinate is the window system's mouse message code, in pixels (converted to twips
// like any other position). The codes are the Windows mouse messages' numbers; the Qt host maps
// its tray activations onto them.
#pragma once
#include <cstdint>

namespace ui {

inline constexpr uint32_t kTrayCallbackMessage = 0x200;  // a mouse move
inline constexpr int32_t kTrayLeftButtonUp = 0x202;
inline constexpr int32_t kTrayLeftDoubleClick = 0x203;
inline constexpr int32_t kTrayRightButtonUp = 0x205;
inline constexpr int32_t kTrayMiddleButtonUp = 0x208;

// The x coordinate, in twips, that carries a code.
inline float TrayCallbackX(int32_t code, float twipsPerPixel) { return static_cast<float>(code) * twipsPerPixel; }

}  // namespace ui
