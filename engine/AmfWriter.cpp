/*
 * Writes two lists of placed meshes as one AMF document. saveMesh puts head and tail around
 * writeAmfMesh, which streams the vertices of both lists and then calls writeVolume once for each
 * list. Triangles name vertices by their position in the document, so both passes must visit the
 * instances in the same order and skip the same null meshes. Text gathers in a buffer that is
 * written out past 1 MiB, so a large mesh is not held in memory as text.
 */
#include "engine/AmfWriter.h"

#include <QSaveFile>
#include <cstdio>

namespace {

// At most six significant digits, the shorter of fixed and exponent notation.
QByteArray shortForm(float v) {
    // For example, 123.4567 becomes 123.457 and 1234567 becomes 1.23457e+06.
    return QByteArray::number(static_cast<double>(v), 'g', 6);
}

// Writes the triangles of list with their vertex numbers moved by first; the vertex count of
// list is added to first. False when a write fails.
bool writeVolume(QIODevice* out, const std::vector<MeshInstance>& list, int material,
                 qint64* first) {
    // Materials count from 0 but extruders from 1, so material 1 is written with extruder 2.
    QByteArray text = "<volume materialid=\"" + QByteArray::number(material) + "\">\n" +
                      "<metadata type=\"slic3r.extruder\">" + QByteArray::number(material + 1) +
                      "</metadata>\n";
    for (const MeshInstance& instance : list) {
        if (!instance.mesh)
            continue;
        const std::vector<uint32_t>& indices = instance.mesh->indices;
        // The bound leaves out an incomplete triple at the end instead of reading past the
        // indices.
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            // Indices are local to their mesh: after instances with 8 vertices in all, local index
            // 2 is written as 10.
            text += "<triangle><v1>" + QByteArray::number(indices[i] + *first) + "</v1><v2>" +
                    QByteArray::number(indices[i + 1] + *first) + "</v2><v3>" +
                    QByteArray::number(indices[i + 2] + *first) + "</v3></triangle>\n";
            if (text.size() > (1 << 20)) {
                // A short write counts as a failure, since the next chunk would follow a gap.
                if (out->write(text) != text.size())
                    return false;
                text.clear();
            }
        }
        *first += instance.mesh->vertexCount();
    }
    text += "</volume>\n";
    return out->write(text) == text.size();
}

} // namespace

int writeAmfMesh(QIODevice* out, const std::vector<MeshInstance>& right,
                 const std::vector<MeshInstance>& left) {
    QByteArray text = "<vertices>\n";
    qint64 count = 0;
    for (const std::vector<MeshInstance>* list : {&right, &left}) {
        for (const MeshInstance& instance : *list) {
            if (!instance.mesh)
                continue;
            const Mesh& mesh = *instance.mesh;
            for (uint32_t v = 0; v < mesh.vertexCount(); ++v) {
                const Vec3 p = instance.matrix.transformPoint(mesh.vertex(v));
                text += "<vertex><coordinates><x>" + shortForm(p.x) + "</x><y>" + shortForm(p.y) +
                        "</y><z>" + shortForm(p.z) + "</z></coordinates></vertex>\n";
                if (text.size() > (1 << 20)) {
                    if (out->write(text) != text.size())
                        return -1;
                    text.clear();
                }
            }
            count += mesh.vertexCount();
        }
    }
    text += "</vertices>\n";
    if (out->write(text) != text.size())
        return -1;
    // Shared by both calls: the right list's volume leaves it at the number of right vertices,
    // where the left list's vertices begin.
    qint64 first = 0;
    if (!writeVolume(out, right, 0, &first) || !writeVolume(out, left, 1, &first))
        return -1;
    return static_cast<int>(count);
}

int saveMesh(const QString& path, const std::vector<MeshInstance>& right,
             const std::vector<MeshInstance>& left) {
    try {
        // QSaveFile replaces path only in commit. An early return or an exception destroys the
        // object uncommitted, which discards the temporary file.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            std::printf("Cannot Write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return -1;
        }
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                "<amf unit=\"millimeter\">\n<object id=\"0\">\n<mesh>\n";
        const QByteArray tail = "</mesh>\n</object>\n</amf>\n";
        if (file.write(head) != head.size())
            return -1;
        const int count = writeAmfMesh(&file, right, left);
        // The order matters: commit is reached only after the body and the tail have been written
        // in full.
        if (count < 0 || file.write(tail) != tail.size() || !file.commit()) {
            std::printf("Cannot Write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
            return -1;
        }
        return count;
    } catch (...) {
        std::printf("Unknown Exception In saveMesh!\n");
        return -1;
    }
}
