#include "converter/converter_state.h"

#include <filesystem>
#include <system_error>

#include "platform/clock.h"

TConverterState Converter;

void ConverterWaitMs(int ms) {
  const std::uint32_t start = plat::TimeMs();
  if (ms > 2) plat::SleepMs(ms - 2);
  if (ms <= 0) return;
  const std::uint32_t wanted = static_cast<std::uint32_t>(ms);
  while (plat::TimeMs() - start < wanted) {
    if (Converter.PumpMessages) Converter.PumpMessages();
  }
}

