// png.cc -- fuzz target: the PNG reader on arbitrary data. Any input must
// give a result or a clean error, never a crash, a read past the input or
// an allocation the data cannot back.

#include "imageFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzPhotoFormat(zuImgFmtPNG, data, size, true);
    return 0;
}
