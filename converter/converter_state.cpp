/*
 * Holds the converter's one shared state and its event-serving wait.
 */
#include "converter/converter_state.h"

#include <filesystem>
#include <system_error>

#include "platform/clock.h"

TConverterState Converter;

void ConverterWaitMs(int ms) { plat::WaitServing(ms, Converter.PumpMessages); }
