/*
 * Fills a PrinterCodeJob from a slicing request and returns the text made from it as a QString.
 * Start and end code share one filling, so they agree on the heated tools as long as the caller
 * passes the same right and left to both.
 */
#include "engine/RequestPrinterCode.h"

namespace {

// The order, first tool and zOrigin keep their defaults until the caller sets them.
PrinterCodeJob jobOf(const SliceParam* param, bool right, bool left) {
    PrinterCodeJob job;
    job.platformTemp = param->platformTemp;
    job.temp[0] = param->rightTemp;
    job.temp[1] = param->leftTemp;
    job.heated[0] = right;
    job.heated[1] = left;
    job.material[0] = param->materialRight;
    job.material[1] = param->materialLeft;
    job.fan = param->fan;
    return job;
}

} // namespace

QString printerStartCode(const SliceParam* param, bool right, bool left, bool rightFirst,
                         bool selectLeft) {
    PrinterCodeJob job = jobOf(param, right, left);
    job.rightFirst = rightFirst;
    job.firstTool = selectLeft ? 1 : 0;
    return QString::fromStdString(printerStartText(job));
}

QString printerEndCode(const SliceParam* param, bool right, bool left, double zOrigin) {
    PrinterCodeJob job = jobOf(param, right, left);
    job.zOrigin = zOrigin;
    return QString::fromStdString(printerEndText(job));
}
