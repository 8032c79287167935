/*
 * Writes a print profile as one line of text, reads it back, merges two profiles and compares
 * them. The text carries no field names, so toString and fromString must agree on the order of the
 * values. A new field needs a place in both, and in merge and the comparison too.
 */
#include "appcore/MaterialProfile.h"

#include <QStringList>
#include <QVector>

#include <algorithm>
#include <cmath>

QString MaterialProfile::toString() const {
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11")
        .arg(QString::number(layerHeight, 'g'), QString::number(firstLayerHeight, 'g'))
        .arg(shells)
        .arg(fillDensity)
        .arg(fillPattern)
        .arg(printSpeed)
        .arg(supportSpeed)
        .arg(travelSpeed)
        .arg(rightTemp)
        .arg(leftTemp)
        .arg(platformTemp);
}

bool MaterialProfile::fromString(const QString& text) {
    // Keeping empty parts turns a doubled blank into an extra item, so the count no longer fits
    // and the text is refused.
    const QStringList items = text.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    if (items.size() != 11)
        return false;
    MaterialProfile parsed;
    float* heights[] = {&parsed.layerHeight, &parsed.firstLayerHeight};
    for (int i = 0; i < 2; ++i) {
        bool ok = false;
        *heights[i] = items[i].toFloat(&ok);
        // toFloat accepts "nan", and NaN is not <= 0, so only isfinite catches it.
        if (!ok || !std::isfinite(*heights[i]) || *heights[i] <= 0)
            return false;
    }
    int* ints[] = {&parsed.shells,     &parsed.fillDensity,  &parsed.fillPattern,
                   &parsed.printSpeed, &parsed.supportSpeed, &parsed.travelSpeed,
                   &parsed.rightTemp,  &parsed.leftTemp,     &parsed.platformTemp};
    for (int i = 0; i < 9; ++i) {
        bool ok = false;
        *ints[i] = items[i + 2].toInt(&ok, 10);
        if (!ok)
            return false;
    }
    *this = parsed;
    return true;
}

MaterialProfile MaterialProfile::merge(const MaterialProfile& a, const MaterialProfile& b) {
    MaterialProfile m;
    m.layerHeight = std::max(a.layerHeight, b.layerHeight);
    m.firstLayerHeight = std::max(a.firstLayerHeight, b.firstLayerHeight);
    m.shells = std::max(a.shells, b.shells);
    m.fillDensity = std::max(a.fillDensity, b.fillDensity);
    m.fillPattern = b.fillPattern;
    // The slower speed wins, while the larger platform temperature does: speeds 60 and 40 give 40,
    // temperatures 110 and 50 give 110.
    m.printSpeed = std::min(a.printSpeed, b.printSpeed);
    m.supportSpeed = std::min(a.supportSpeed, b.supportSpeed);
    m.travelSpeed = std::min(a.travelSpeed, b.travelSpeed);
    m.rightTemp = b.rightTemp;
    // The left extruder prints a, whose temperature is taken from its rightTemp; a.leftTemp plays
    // no part.
    m.leftTemp = a.rightTemp;
    m.platformTemp = std::max(a.platformTemp, b.platformTemp);
    return m;
}

bool MaterialProfile::operator==(const MaterialProfile& o) const {
    return layerHeight == o.layerHeight && firstLayerHeight == o.firstLayerHeight &&
           shells == o.shells && fillDensity == o.fillDensity && fillPattern == o.fillPattern &&
           printSpeed == o.printSpeed && supportSpeed == o.supportSpeed &&
           travelSpeed == o.travelSpeed && rightTemp == o.rightTemp && leftTemp == o.leftTemp &&
           platformTemp == o.platformTemp;
}
