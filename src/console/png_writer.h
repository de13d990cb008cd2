// Screenshots: the whole graphics screen as an indexed PNG with the standard palette.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "console/platform_failure.h"
#include "console/screen.h"

namespace console {

// Writes the screen; the failure ("write screenshot", the path, the system's reason) when the
// file cannot be written.
std::optional<PlatformFailure> write_png(const Screen& screen, const std::string& path);

// Where the bytes of a PNG go as they are made: false, with errno set, when they could not go.
using PngSink = bool (*)(void* context, const std::uint8_t* bytes, std::size_t count);

// The same PNG, byte for byte, handed to a sink instead of a named file. False with the reason
// (the system's, from errno, when the sink failed).
bool encode_png(const Screen& screen, PngSink sink, void* sink_context, std::string& reason);

}  // namespace console
