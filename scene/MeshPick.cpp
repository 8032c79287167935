#include "scene/MeshPick.h"

#include "geometry/Mesh.h"
#include "geometry/MeshPickIndex.h"
#include "geometry/Ray.h"
#include "geometry/Transforms.h"
#include "scene/PickResult.h"

bool pickMesh(const Mesh& mesh, const Matrix4& toFrame, const Matrix4& view, const float point[2],
              PickResult* out) {
    Ray ray;
    pickRay(ray, point[0], point[1], view * toFrame);
    float t = 0.0f;
    Vec3 hit;
    Vec3 normal;
    uint32_t face = 0;
    if (!intersectMeshIndexed(mesh, ray, &t, &hit, &normal, &face))
        return false;

    out->point = toFrame.transformPoint(hit);
    // The model-space parameter is stretched by the placement's scale; measure in the frame.
    out->t = Vec3::distance(toFrame.transformPoint(ray.origin()), out->point);
    out->normal = normalMatrix(toFrame) * normal;
    out->normal.normalize();
    out->triangle = mesh.getTriangle(face);
    out->triangle.transform(toFrame);
    // A mirroring placement turns the winding over; the stored normal decides the facing.
    out->triangle.setNormal(out->normal);
    return true;
}
