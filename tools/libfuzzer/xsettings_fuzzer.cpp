// The XSETTINGS parser on any property another X client may publish: it may find nothing, never crash
// or read past the property.
#include <cstddef>
#include <cstdint>
#include <span>

#include TONERIA_XSETTINGS_HEADER

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> property(data, size);
  (void)toneria::xsettingsInteger(property, "Net/DoubleClickTime");
  (void)toneria::xsettingsInteger(property, "Net/DoubleClickDistance");
  (void)toneria::xsettingsInteger(property, "");
  return 0;
}
