#pragma once

#include <string>
#include <vector>

class Mesh;
class Matrix4;

// One connected shell of a placed model, in plate millimetres: the part of the print that the
// audit expects to find standing on its own.
struct PrintPart {
    std::string model; // the name of the model it belongs to
    float minX = 0.0f;
    float minY = 0.0f;
    float maxX = 0.0f;
    float maxY = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;
    float volume = 0.0f; // mm³, of the shell as it is wound; an open sheet has about none
    // The highest height at which the part's horizontal section, shrunk inward by the inset
    // given to findPrintParts, is not empty: up to there the programs print it. Below bottom
    // when no section of the part is that wide.
    float printableTop = 0.0f;

    // Shells under 1 mm³ are specks (or open sheets) of a model made elsewhere: nothing is
    // expected of them, and their printable top is not searched.
    static constexpr float kMinVolume = 1.0f;

    bool required() const { return volume >= kMinVolume; }
    bool printable() const { return printableTop >= bottom; }
};

// The connected shells of mesh placed by matrix (faces that share a vertex belong to one
// shell), named model, with the printable tops for sections shrunk by inset millimetres.
std::vector<PrintPart> findPrintParts(const Mesh& mesh, const Matrix4& matrix,
                                      const std::string& model, float inset);
