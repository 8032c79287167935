#include "PrinterTestUtil.h"

#include "MessageBoxAnswerer.h"
#include "OffscreenApplication.h"

#include "ui/ConnectMgr.h"

#include <gtest/gtest.h>

TEST(ConnectMgr, ConnectedPrinterNeedsNoDialogAndDisconnectWaitsForTheEnd) {
    EmulatedPrinter emulated;
    ConnectMgr* mgr = ConnectMgr::instance();
    std::vector<BoxSeen> boxes = answerBoxes([&] { EXPECT_TRUE(mgr->doConnect()); });
    EXPECT_TRUE(boxes.empty());
    boxes = answerBoxes([&] { EXPECT_TRUE(mgr->doDisconnect()); });
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(ComMgr::instance()->isConnected());
    // Told at once when nothing is connected: the wait must not miss it.
    EXPECT_TRUE(mgr->doDisconnect());
}
