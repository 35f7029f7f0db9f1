#include "engine/resources/cResourceRecorder.h"

#include "engine/platform/system/PosixDirectory.h"
#include "engine/platform/system/PosixFile.h"
#include "engine/util/Conversions.h"
#include "engine/xml/TextEncoding.h"

namespace Engine {

namespace {

String escaped(const String& path)
{
    return wideToNarrow(escapeXml(narrowToWide(path)));
}

// Through a temporary file beside the target, so a crash leaves the old file or
// the new one, never half of one.
void writeGroupFile(const String& path, const String& bytes)
{
    Platform::replaceWholeFile(utf16ToUtf8(narrowToWide(path)), bytes.data(),
                               static_cast<ULong>(bytes.size()));
}

} // namespace

void cResourceRecorder::begin(const String& path)
{
    if (recording)
        return;
    recording = true;
    paths.clear();
    groupPath = path;
}

void cResourceRecorder::record(iResource* resource)
{
    if (recording && resource)
        paths.push_back(resource->getName());
}

void cResourceRecorder::end()
{
    if (!recording)
        return;
    String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Group>\r\n";
    for (const String& path : paths)
        text += "   <Res path=\"" + escaped(path) + "\"/>\r\n";
    text += "</Group>\r\n";
    writeGroupFile(groupPath, text);
    recording = false;
    paths.clear();
    groupPath.clear();
}

} // namespace Engine
