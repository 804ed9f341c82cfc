// Reading image files (PNG, JPEG, TGA, BMP) into RGBA and writing PNG screenshots.
#pragma once

#include <optional>
#include <string>

#include "platform/render/render_types.h"

namespace hp {

// Loads an image as RGBA8, rows from the top; on failure returns nothing and says why in `error`.
std::optional<PixelImage> loadImageFile(const std::string& path, std::string* error = nullptr);

// Writes `image` as PNG; false (with the reason in `error`) when the file cannot be written.
bool writePngFile(const PixelImage& image, const std::string& path, std::string* error = nullptr);

}  // namespace hp
