#pragma once

#include <string>
#include <vector>

namespace Host {
class GameObject;
}

namespace Host::Driver {

// A label that does not show whole: its laid-out text runs past its box, is cut by a mask or the screen's
// edge, or lies over another label.
struct LabelFault {
    std::string object; // the label's path from its scene root
    std::string text;
    std::string what;
};

// Checks the labels drawn under `roots` as the frame would draw them: every active label with text that is
// not transparent and not hidden whole under an opaque picture drawn after it. A line wider than the
// label's box, lines taller than it, text reaching past the mask that clips it or past the canvas, text
// partly under an opaque picture of the same parent drawn after it, and text that overlaps the text of
// another such label (neither inside the other) are faults.
std::vector<LabelFault> FindLabelFaults(const std::vector<GameObject*>& roots);

} // namespace Host::Driver
