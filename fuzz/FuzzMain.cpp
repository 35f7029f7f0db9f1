// The entry of one fuzz executable: the reader FUZZ_READER names.

#include "fuzz/FuzzReaders.h"
#include "fuzz/FuzzWorld.h"

#define FUZZ_NAME_TEXT(name) #name
#define FUZZ_NAME(name) FUZZ_NAME_TEXT(name)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Fuzz::fReader read = Fuzz::ReaderList::find(FUZZ_NAME(FUZZ_READER));
    return read(Fuzz::bytesOf(data, size));
}
