#include "geometry/FrameGrab.h"

#include <GL/gl.h>

QImage grabViewport() {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    QImage image(viewport[2], viewport[3], QImage::Format_RGB888);
    if (image.isNull())
        return image;
    // Rows of the image are padded to four bytes, as OpenGL packs them with this alignment.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(viewport[0], viewport[1], viewport[2], viewport[3], GL_RGB, GL_UNSIGNED_BYTE,
                 image.bits());
    glPopClientAttrib();
    return image.mirrored(false, true);
}
