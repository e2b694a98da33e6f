#include <QMenuBar>
#include "UiTestSupport.h"
using namespace velmo::testing;
TEST_F(MainFormTest, DebugGeometry) {
    auto* bar = child<QMenuBar>("ActionMainMenuBar1");
    std::cout << "D " << bar->isVisible() << " " << bar->width() << "x" << bar->height() << " hint " << bar->sizeHint().width() << "x" << bar->sizeHint().height() << " hfw " << bar->heightForWidth(361) << " native " << bar->isNativeMenuBar() << std::endl;
    form->grab().save("/tmp/grab.png");
}
