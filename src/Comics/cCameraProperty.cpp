/*
 * Reads camera points from the document and turns a list of them into one centre and scale for a
 * given time. cameraAt finds the two points around that time and blends them, with ease bending
 * the fraction by the movement of the point being approached.
 */
#include "Comics/cCameraProperty.h"


#include "engine/util/ErrorCallStack.h"
#include "engine/xml/DocumentNumbers.h"
#include "engine/xml/ValueParsers.h"
#include "engine/xml/iXML.h"

#include <cmath>

using namespace Engine;

void cCameraProperty::loadXML(iXML* xml_doc)
{
    ENGINE_TRY
        fromString((*xml_doc)[L"pos"], centre);
        DocumentNumbers::readWithin(xml_doc, L"time", time, 0.0f, kLongestScene, "Comics");
        DocumentNumbers::readWithin(xml_doc, L"scale", scale, 0.01f, 100.0f, "Comics");
        fromString((*xml_doc)[L"movement"], movement);
    ENGINE_CATCH("void cCameraProperty::loadXML(iXML* xml_doc)")
}

// The two halves mirror each other: with movement 1, a fraction of 0.25 gives 0.5 * 0.5 / 2 =
// 0.125 and 0.75 gives 0.875.
Float cCameraProperty::ease(UInt _movement, Float _fraction)
{
    if (_movement == 0)
        return _fraction;
    const Float power = _movement == 1 ? 2.0f : 3.0f;
    if (_fraction <= 0.5f)
        return std::pow(2.0f * _fraction, power) / 2.0f;
    return 1.0f - std::pow(2.0f * (1.0f - _fraction), power) / 2.0f;
}

void cCameraProperty::cameraAt(const std::vector<cCameraProperty>& _points, Float _time, Vector2& _centre,
                               Float& _scale)
{
    if (_points.empty()) {
        _centre = Vector2(0.0f, 0.0f);
        _scale = 1.0f;
        return;
    }
    size_t a = 0;
    // Picks the last point already reached: times 0, 2 and 5 at 3 seconds give a = 1. Before the
    // first point a stays 0, which the check below catches.
    for (size_t i = 0; i < _points.size(); ++i)
        if (_time >= _points[i].time)
            a = i;
    const cCameraProperty& from = _points[a];
    if (a + 1 == _points.size() || _time < from.time) {
        _centre = from.centre;
        _scale = from.scale;
        return;
    }
    const cCameraProperty& to = _points[a + 1];
    const Float span = to.time - from.time;
    // Points out of time order leave no way to go; the later one holds.
    const Float f = span > 0.0f ? ease(to.movement, (_time - from.time) / span) : 1.0f;
    _scale = from.scale + (to.scale - from.scale) * f;
    _centre = from.centre + (to.centre - from.centre) * f;
}
