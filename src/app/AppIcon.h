// The application's icon (ICO data: a 32 x 32 and a 16 x 16 image of 16 colours).
#pragma once

#include <cstddef>
#include <cstdint>

extern const std::uint8_t kAppIcon[];
extern const std::size_t kAppIconSize;
