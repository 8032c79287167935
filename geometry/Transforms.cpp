#include "geometry/Transforms.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cmath>

BoundingBox transformBox(const Matrix4& m, const BoundingBox& box) {
    BoundingBox out;
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                          (i & 4) ? box.max.z : box.min.z);
        const Vec3 p = m.transformPoint(corner);
        if (i == 0)
            out = BoundingBox(p, p);
        else
            out.addPoint(p);
    }
    return out;
}

float transformRay(Ray& out, const Ray& in, const Matrix4& m) {
    const Matrix4 inv = m.inverse();
    const Vec3 origin = inv.transformPoint(in.origin());
    const Vec3 farPoint = inv.transformPoint(in.origin() + in.direction() * 100.0f);
    Vec3 direction = farPoint - origin;
    const float length = direction.normalize();
    out = Ray(origin, direction);
    return length;
}

void pickRay(Ray& out, float x, float y, const Matrix4& model) {
    GLint viewport[4];
    GLdouble projection[16];
    GLdouble modelview[16];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    toGLMatrix(model, modelview);
    // gluUnProject takes the viewport's origin off itself; taking it off here as well would
    // shift every pick in a viewport that does not start at the window's corner.
    const double winX = static_cast<double>(static_cast<int>(x));
    const double winY = static_cast<double>(static_cast<int>(y));
    GLdouble nx = 0.0;
    GLdouble ny = 0.0;
    GLdouble nz = 0.0;
    GLdouble fx = 0.0;
    GLdouble fy = 0.0;
    GLdouble fz = 0.0;
    gluUnProject(winX, winY, 0.0, modelview, projection, viewport, &nx, &ny, &nz);
    gluUnProject(winX, winY, 1.0, modelview, projection, viewport, &fx, &fy, &fz);
    const Vec3 nearPoint(static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz));
    const Vec3 farPoint(static_cast<float>(fx), static_cast<float>(fy), static_cast<float>(fz));
    Vec3 direction = farPoint - nearPoint;
    direction.normalize();
    out = Ray(nearPoint, direction);
}

namespace {

using Mat3d = double[3][3];

double determinant(const Mat3d m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

double frobenius(const Mat3d m) {
    double sum = 0.0;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            sum += m[r][c] * m[r][c];
    }
    return std::sqrt(sum);
}

// The inverse transpose: the cofactors divided by the determinant.
void inverseTranspose(const Mat3d m, double det, Mat3d out) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int r1 = (r + 1) % 3;
            const int r2 = (r + 2) % 3;
            const int c1 = (c + 1) % 3;
            const int c2 = (c + 2) % 3;
            out[r][c] = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
    }
}

} // namespace

bool polarDecompose(const Matrix3& a, Matrix3& rotation, Matrix3& stretch) {
    rotation = Matrix3::identity();
    stretch = Matrix3::identity();
    Mat3d x;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            x[r][c] = a[r * 3 + c];
    }
    const double det = determinant(x);
    if (!std::isnormal(det))
        return false;
    const double sign = det < 0.0 ? -1.0 : 1.0;
    for (auto& row : x) {
        for (double& v : row)
            v *= sign;
    }
    // Newton's iteration x <- (g x + inverse transpose(x) / g) / 2 keeps the rotation of x and
    // drives every singular value to 1, quadratically once they are near; the factor g, from
    // the norms of x and its inverse, balances the largest and smallest singular values so
    // that even a stretch of 10^4 takes a dozen steps.
    for (int step = 0; step < 100; ++step) {
        Mat3d inv;
        const double d = determinant(x);
        if (!std::isnormal(d))
            return false;
        inverseTranspose(x, d, inv);
        const double g = std::sqrt(frobenius(inv) / frobenius(x));
        double change = 0.0;
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 3; ++c) {
                const double next = 0.5 * (g * x[r][c] + inv[r][c] / g);
                change = std::fmax(change, std::fabs(next - x[r][c]));
                x[r][c] = next;
            }
        }
        if (change < 1e-13)
            break;
    }
    // stretch = transpose(rotation) x a, made exactly symmetric.
    Mat3d s;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += x[k][r] * a[k * 3 + c];
            s[r][c] = sum;
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            rotation[r * 3 + c] = static_cast<float>(x[r][c]);
            stretch[r * 3 + c] = static_cast<float>(0.5 * (s[r][c] + s[c][r]));
        }
    }
    for (int i = 0; i < 9; ++i) {
        if (!std::isfinite(rotation[i]) || !std::isfinite(stretch[i])) {
            rotation = Matrix3::identity();
            stretch = Matrix3::identity();
            return false;
        }
    }
    return true;
}
