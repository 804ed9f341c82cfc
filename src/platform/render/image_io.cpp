/*
 * Moves pixels between image files and PixelImage through the stb libraries, as four bytes per
 * pixel in tightly packed rows. Failure shows in the return value.
 */
#include "platform/render/image_io.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

namespace hp {

std::optional<PixelImage> loadImageFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand or reduce to four channels, so the buffer holds w * h * 4 bytes
    // whatever `channels` reports.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        if (error)
            *error = path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "cannot read image");
        return std::nullopt;
    }
    PixelImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    std::memcpy(img.pixels.data(), data, img.pixels.size());
    stbi_image_free(data);
    return img;
}

bool writePngFile(const PixelImage& image, const std::string& path, std::string* error) {
    // The PNG writer reads height rows of width * 4 bytes, so the buffer must match: 2 by 3 pixels
    // need exactly 24.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        if (error) *error = path + ": empty image";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4)) {
        if (error) *error = path + ": cannot write PNG";
        return false;
    }
    return true;
}

}  // namespace hp
