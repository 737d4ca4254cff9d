/*
 * Builds sprites from SVG text or raw RGBA pixels, and gives back null when the input has no
 * usable size. FromSvg searches the text of the root tag instead of parsing XML: Attribute picks
 * out quoted values and Length turns them into numbers. Both factories end in the constructor,
 * which takes an id from a shared counter.
 */
#include "host/ui/Sprite.h"

#include <atomic>
#include <cstdlib>
#include <sstream>
#include <string_view>

namespace Host::Ui {
namespace {

// Atomic, so sprites built on different threads still get different ids.
std::atomic<uint64_t> nextSpriteId{1};

// The value of `name="..."` inside the root element, or empty.
std::string Attribute(std::string_view tag, std::string_view name) {
    size_t pos = 0;
    while ((pos = tag.find(name, pos)) != std::string_view::npos) {
        bool startsWord = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t');
        size_t eq = pos + name.size();
        // The name must follow a space, tab or newline and be followed at once by = and a quote,
        // so a search for width passes over stroke-width.
        if (startsWord && eq + 1 < tag.size() && tag[eq] == '=' &&
            (tag[eq + 1] == '"' || tag[eq + 1] == '\'')) {
            char quote = tag[eq + 1];
            size_t end = tag.find(quote, eq + 2);
            if (end == std::string_view::npos)
                return {};
            return std::string(tag.substr(eq + 2, end - eq - 2));
        }
        pos = eq;
    }
    return {};
}

// A length in user units; "px" is accepted, other units are not.
float Length(const std::string& text) {
    if (text.empty())
        return 0;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // What strtof did not read decides the result: "24px" leaves "px" and gives 24, while "50%"
    // leaves "%" and gives 0, which sends FromSvg on to the viewBox.
    std::string_view rest(end);
    if (!rest.empty() && rest != "px")
        return 0;
    return v;
}

} // namespace

Sprite::Sprite(std::string name, std::string path, std::string svg, Vec2 size, SpriteBorder border)
    : name_(std::move(name)), path_(std::move(path)), svg_(std::move(svg)), size_(size), border_(border),
      id_(nextSpriteId++) {}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string name, int width, int height, std::vector<uint8_t> rgba) {
    // The sizes are widened before they are multiplied, so the product does not overflow an int. A
    // 2 x 3 picture needs exactly 24 bytes.
    if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return nullptr;
    auto sprite = std::make_shared<Sprite>(std::move(name), std::string(), std::string(),
                                           Vec2{static_cast<float>(width), static_cast<float>(height)});
    sprite->pixelWidth_ = width;
    sprite->pixelHeight_ = height;
    sprite->rgba_ = std::move(rgba);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::FromSvg(std::string name, std::string path, std::string svg) {
    size_t start = svg.find("<svg");
    if (start == std::string::npos)
        return nullptr;
    size_t end = svg.find('>', start);
    if (end == std::string::npos)
        return nullptr;
    std::string_view tag = std::string_view(svg).substr(start, end - start);
    Vec2 size{Length(Attribute(tag, "width")), Length(Attribute(tag, "height"))};
    if (size.x <= 0 || size.y <= 0) {
        std::istringstream box(Attribute(tag, "viewBox"));
        float x = 0, y = 0, w = 0, h = 0;
        if (box >> x >> y >> w >> h)
            size = {w, h};
    }
    if (size.x <= 0 || size.y <= 0)
        return nullptr;
    SpriteBorder border;
    std::istringstream b(Attribute(tag, "data-border"));
    b >> border.left >> border.bottom >> border.right >> border.top;
    // A missing or short list fails the stream, and all four borders go back to zero, not just the
    // unread ones.
    if (!b)
        border = {};
    // tag is a view into svg, so svg may be moved only after the last attribute is read.
    return std::make_shared<Sprite>(std::move(name), std::move(path), std::move(svg), size, border);
}

} // namespace Host::Ui
