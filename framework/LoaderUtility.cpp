/*
 * Cuts the extension from an asset path, so "ui/a.json" is looked up as "ui/a".
 */
#include "framework/LoaderUtility.h"

std::string LoaderUtility::LookupPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = path.rfind('.');
    // A dot in a directory or at the start of the name, as in "v1.2/a" or "ui/.a", begins no
    // extension.
    if (dot == std::string_view::npos || dot <= nameStart) {
        return std::string(path);
    }
    return std::string(path.substr(0, dot));
}
