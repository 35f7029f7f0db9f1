#pragma once
// The buffers and voices made on one OpenAL output, so that an output opened
// again after a loss can make them anew. Shared by the device and by each
// object it made, so that an object outliving its device still finds the list.

#include "engine/util/Types.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace Platform {

class cALSoundBuffer;
class cALSoundSource;

class cALObjectList {
public:
    void add(cALSoundBuffer* _buffer) { buffers.push_back(_buffer); }
    void add(cALSoundSource* _source) { sources.push_back(_source); }
    void remove(cALSoundBuffer* _buffer) { drop(buffers, _buffer); }
    void remove(cALSoundSource* _source) { drop(sources, _source); }
    Bool holds(const cALSoundBuffer* _buffer) const
    {
        return std::find(buffers.begin(), buffers.end(), _buffer) != buffers.end();
    }

    std::vector<cALSoundBuffer*> buffers;
    std::vector<cALSoundSource*> sources;

private:
    template <class T>
    static void drop(std::vector<T*>& _list, T* _object)
    {
        _list.erase(std::remove(_list.begin(), _list.end(), _object), _list.end());
    }
};

} // namespace Platform
} // namespace Engine
