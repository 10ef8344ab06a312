/*
 * Copies the project's settings out of the application object, so a context already taken does not
 * follow later changes there.
 */
#include "debug/debugcontext.h"

#include "app/velm.h"

namespace debug {

DebugContext DebugContext::fromApp()
{
    const CVELMApp &app = theApp();
    DebugContext c;
    c.projectDir = app.m_strProjectDir;
    c.projectFile = app.m_strProjectFile;
    c.series = app.m_nSeries;
    c.colorDepth = app.m_nColorDepth;
    c.stringRegLength = app.m_nStringRegLength;
    c.stringRegCount = app.m_nStringRegCount;
    c.pictureSlots = app.m_nPictureSlots;
    return c;
}

} // namespace debug
