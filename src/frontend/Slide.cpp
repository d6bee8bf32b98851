/*
 * Copies the slider's value into the image's fill each frame, provided both exist.
 */
#include "frontend/Slide.hpp"

#include "platform/core/scene_object.hpp"

void Slide::start() { Filler = object().try_get<ew::Image>(); }

void Slide::update() {
    if (Filler && slider) Filler->fill = slider->value;
}
