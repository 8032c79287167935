#pragma once

#include <QSharedPointer>
#include <array>

class Mesh;

// The column dimensions and the eight unit meshes every support column is drawn from: columns
// and cones of height 1 standing on z = 0, with or without caps. A column segment is one
// template under a shear-scale-translate matrix, so trees cost no mesh memory of their own.
// One process-wide instance; used without locks (the application never runs two support
// operations at once).
class SupportData {
public:
    // Template indexes.
    enum Template : int {
        TipCapped = 0,     // tip on top, top cap: the contact end of a column
        TipBothCapped = 1, // tip on top, both caps: a one-segment column touching the model
        Pillar = 2,        // no caps: middle segments
        PillarFoot = 3,    // bottom cap: the lower end of a column ending on another one
        PillarTop = 4,     // top cap: the upper end of a column not touching the model
        PillarBoth = 5,    // both caps: a free one-segment column
        Base = 6,          // wide foot with a bottom cap: a column standing on the platform
        BaseBothCapped = 7,
        TemplateCount = 8
    };
    // Which end of a template gets a radius other than the pillar's.
    enum RadiusMode : int { PillarOnly = 0, TipAtTop = 1, BaseAtBottom = 2 };

    static SupportData* instance();
    // Replaces the process-wide instance with a fresh one.
    static void resetInstance();

    SupportData();

    // Builds the templates for these dimensions unless they are built for them already.
    // 0 when the templates match; -1 when they cannot be built, in which case the templates
    // and dimensions built before are kept whole.
    int initialize(float pillarRadius, float tipRadius, float baseRadius, int segments);
    // Radii within 0.001 and the same facet count.
    bool isSameParam(float pillarRadius, float tipRadius, float baseRadius, int segments) const;
    bool isInitialized() const { return initialized_; }

    // A new reference to template index (0 to 7); null before the first initialize.
    QSharedPointer<Mesh> getTemplate(int index) const { return templates_[index]; }
    void clearTemplates();

    void setDimensions(float pillarRadius, float tipRadius, float baseRadius, int segments);
    int segments() const { return segments_; }
    float pillarRadius() const { return pillarRadius_; }
    float tipRadius() const { return tipRadius_; }
    float baseRadius() const { return baseRadius_; }

    // A unit column of the present dimensions; throws std::invalid_argument for a facet count
    // below 3 or a radius it uses that is negative or not finite.
    QSharedPointer<Mesh> createCylinder(bool topCap, bool bottomCap, int radiusMode,
                                        bool swapEnds) const;

private:
    void buildTemplates();

    bool initialized_ = false;
    int segments_ = 16;
    float pillarRadius_ = 1.0f;
    float tipRadius_ = 1.0f;
    float baseRadius_ = 1.0f;
    float angleStep_;
    std::array<QSharedPointer<Mesh>, TemplateCount> templates_;
};
