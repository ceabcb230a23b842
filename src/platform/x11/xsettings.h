// The XSETTINGS protocol's property, where X11 desktops (GNOME, Xfce, MATE, xsettingsd) publish their
// settings such as Net/DoubleClickTime. Only the parsing lives here; fetching the property is the
// X11 backend's job.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace toneria {

// The integer setting called name in the bytes of an _XSETTINGS_SETTINGS property; nothing when it
// is missing, of another type, or the property is malformed.
std::optional<std::int32_t> xsettingsInteger(std::span<const std::uint8_t> property, std::string_view name);

}  // namespace toneria
