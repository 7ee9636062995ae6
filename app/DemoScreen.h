#pragma once
// The demo screen's behaviour: its play button counts taps, says so and gives the button a pop.
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"

class DemoScreen : public engine::Component {
public:
    engine::Handle<engine::ui::Text> status;
    engine::Handle<engine::GameObject> button;
    int clicks = 0;

    void OnClickPlay();
};

// Registers the components the app itself adds to the template registry.
void RegisterAppComponents();
