// engine/ui/UiTypes.hpp — registers the UI components under the names scene data uses.
#pragma once

namespace engine {

// "RectTransform", "Canvas", "Text" (TextLabel), "Image", "Button". Safe to call more than once.
void registerUiTypes();

} // namespace engine
