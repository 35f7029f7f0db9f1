#pragma once
// One point of a comics scene's camera: where the camera looks, how far it
// zooms in and at which second of the scene it arrives there. The easing of a
// point shapes the way from the point before it to this one.

#include "engine/util/Types.h"
#include "engine/util/Vector.h"

#include <vector>

namespace Engine {
class iXML;
}

class cCameraProperty {
public:
    cCameraProperty() = default;
    cCameraProperty(const Engine::Vector2& _centre, Engine::Float _scale, Engine::Float _time,
                    Engine::UInt _movement = 0)
        : centre(_centre), scale(_scale), time(_time), movement(_movement)
    {
    }
    virtual ~cCameraProperty() = default;

    // The longest a scene of the story, or anything timed in it, may last: the
    // story goes on by itself and must reach its end.
    static constexpr Engine::Float kLongestScene = 120.0f;

    // "pos", "scale", "time" and "movement"; an absent key keeps its value, and
    // so does a time or scale out of bounds.
    virtual void loadXML(Engine::iXML* xml_doc);

    // The eased fraction of a way: 0 linear, 1 quadratic, any other value cubic,
    // each slow at both ends.
    static Engine::Float ease(Engine::UInt _movement, Engine::Float _fraction);
    // The camera at scene time `_time` over points in time order. Before the
    // first point and from the last one on, the camera holds that point.
    static void cameraAt(const std::vector<cCameraProperty>& _points, Engine::Float _time,
                         Engine::Vector2& _centre, Engine::Float& _scale);

    Engine::Vector2 centre{0.0f, 0.0f};
    Engine::Float scale = 1.0f;
    Engine::Float time = 0.0f;
    Engine::UInt movement = 0;
};
