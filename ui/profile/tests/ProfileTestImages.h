#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <cstdint>
#include <string>

// Pictures made in memory for the tests.
namespace ProfileTestImages {

// A PNG of width x height: the left half red, the right half blue (opaque).
inline std::string RedBluePng(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < width; ++x) {
            row[x] = x < width / 2 ? SDL_MapRGBA(s->format, 255, 0, 0, 255)
                                   : SDL_MapRGBA(s->format, 0, 0, 255, 255);
        }
    }
    std::string out;
    SDL_RWops* rw = SDL_RWFromFP(tmpfile(), SDL_TRUE);
    IMG_SavePNG_RW(s, rw, 0);
    const Sint64 size = SDL_RWtell(rw);
    out.resize(static_cast<std::size_t>(size));
    SDL_RWseek(rw, 0, RW_SEEK_SET);
    SDL_RWread(rw, out.data(), 1, out.size());
    SDL_RWclose(rw);
    SDL_FreeSurface(s);
    return out;
}

} // namespace ProfileTestImages
