#include "ui/kit/UiImages.h"

#include <QtGlobal>
#include <mutex>

// Q_INIT_RESOURCE declares the resource's registration function in the enclosing namespace,
// so this stays at global scope, where rcc defines it.
static void registerUiImages() {
    Q_INIT_RESOURCE(ulm_images);
}

void initUiImages() {
    static std::once_flag once;
    std::call_once(once, registerUiImages);
}
