/*
 * Hands a finished slicing run to writeOutputFile, with the tools and supports used packed into
 * flags and a null shape until setShape has been called.
 */
#include "engine/ZkConverter.h"

#include "engine/GxWriter.h"

bool ZkConverter::convert(const QString& outPath, const QString& gcodePath, bool right, bool left,
                          bool supports, const SliceParam* param, const QString& thumb0Path,
                          const QString& thumb1Path) {
    // Both are cleared because cause() prefers a non-empty cause_, so an old one would hide the
    // new error.
    error_.clear();
    cause_.clear();
    return writeOutputFile(outPath, gcodePath, param, thumb0Path, thumb1Path,
                           gxFlags(right, left, false, supports), &error_,
                           shape_ ? &*shape_ : nullptr, &cause_);
}
