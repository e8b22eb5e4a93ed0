/*
 * Pairs the stream ids of the basic views with their build functions. Ancestors such as TView and
 * TGroup have entries of their own beside the classes built on them.
 */
#include "tv/RegisterViews.h"

#include "tv/TBackground.h"
#include "tv/TDeskTop.h"
#include "tv/TDialog.h"
#include "tv/TFrame.h"
#include "tv/TListViewer.h"
#include "tv/TScrollBar.h"
#include "tv/TScroller.h"
#include "tv/TStreamable.h"
#include "tv/TWindow.h"

// A new streamable view needs a line here with its own id; TBackground, for one, uses 30 both here
// and in StreamType.
void RegisterViews() {
    RegisterType({TView::StreamTypeId, &TView::Build});
    RegisterType({TFrame::StreamTypeId, &TFrame::Build});
    RegisterType({TScrollBar::StreamTypeId, &TScrollBar::Build});
    RegisterType({TScroller::StreamTypeId, &TScroller::Build});
    RegisterType({TListViewer::StreamTypeId, &TListViewer::Build});
    RegisterType({TGroup::StreamTypeId, &TGroup::Build});
    RegisterType({TWindow::StreamTypeId, &TWindow::Build});
    RegisterType({TDialog::StreamTypeId, &TDialog::Build});
    RegisterType({TBackground::StreamTypeId, &TBackground::Build});
    RegisterType({TDeskTop::StreamTypeId, &TDeskTop::Build});
}
