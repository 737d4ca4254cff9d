/*
 * Gives a graphic's object a RectTransform when it lacks one, both on waking and on access, so
 * rectTransform() can return a reference.
 */
#include "host/ui/Graphic.h"

#include "host/core/GameObject.h"
#include "host/ui/RectTransform.h"

namespace Host::Ui {

void Graphic::Awake() {
    if (!GetComponent<RectTransform>())
        gameObject().AddComponent<RectTransform>();
}

RectTransform& Graphic::rectTransform() const {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt)
        rt = &gameObject().AddComponent<RectTransform>();
    return *rt;
}

} // namespace Host::Ui
