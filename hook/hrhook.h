/* The shell hook library: reports the top-level windows that other
 * applications open (code 1) or close (code 2), with their titles, to the
 * main program. On an X11 session it watches the X server; on a Wayland
 * session Sway's IPC, the compositor's toplevel list, the GNOME Shell
 * extension or the KWin script, and the X server (XWayland) only where none
 * of these runs.
 *
 * Use, all on the main program's one thread:
 *   1. INITHOOKSDLL(&target) once; the target is copied.
 *   2. Watch HOOKDESCRIPTOR() for reading in the program's event loop; the
 *      descriptor stays the same from INITHOOKSDLL until the library is
 *      unloaded, also across INSTALLFILTER calls.
 *   3. INSTALLFILTER(1) starts the watch, INSTALLFILTER(0) stops it.
 *   4. Whenever the descriptor is readable, call HOOKDISPATCH(); it calls
 *      the target's deliver for every finished event and returns.
 *
 * A Start is reported once a mapped window (shown by the window manager,
 * where there is one) has a non-empty title, or half a second after that
 * with an empty title. A Close is reported only for a window whose Start
 * was delivered, or that already existed when the watch started. Transient
 * windows, override-redirect and InputOnly windows, docks, desktops and
 * splash screens, and the windows of the program's own process are not
 * reported.
 *
 * Titles are UTF-8, at most 126 characters (HRHOOK_TITLE_BYTES with the
 * terminating zero), and only valid during the deliver call. However many
 * windows are retitled however fast, the X11 watch reads at most 128
 * titles at a time and hears at most 512 title changes a quarter second
 * over all windows; past that a window's title is read again a quarter
 * second later, so the latest title of each still arrives once the storm
 * calms, and one HOOKDISPATCH returns within some 20 ms. Events that
 * happen while a deliver call runs (the program's own dialogs, say) are
 * dropped, so a rule cannot feed itself. */
#ifndef HRHOOK_H
#define HRHOOK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define HRHOOK_CODE_CREATED 1
#define HRHOOK_CODE_DESTROYED 2
#define HRHOOK_MAX_TITLE_CHARS 126
/* 126 characters of up to 4 bytes each and the terminating zero. */
#define HRHOOK_TITLE_BYTES 505

/* Where the library delivers: deliver(context, code, title). */
typedef struct HrHookTarget {
  void (*deliver)(void* context, int code, const char* title);
  void* context;
} HrHookTarget;

/* The exit procedure; calls _WEP. Returns 1. */
int WEP(int exitCode);
/* Stops the watch, closes the descriptor and forgets the target: the
 * library is as loaded, before INITHOOKSDLL. Returns 1. */
int _WEP(int exitCode);
/* Runs when the library is loaded; remembers the instance. Returns 1. */
int LIBMAIN(void* instance, uint16_t dataSegment, uint16_t heapSize, const char* commandLine);

/* Remembers where to deliver (a copy of *target; null delivers nowhere)
 * and marks the library initialised. Returns 0. */
int INITHOOKSDLL(const HrHookTarget* target);

/* flag not 0: (re)starts the watch, on the source chosen from the session
 * (see HOOKSEEN); 1 when it runs, 0 when none can: no display, or none
 * answers within a quarter second.
 * flag 0: stops the watch; 1 when one was running, else 0.
 * -1 before INITHOOKSDLL, and nothing changes. */
int INSTALLFILTER(int flag);

/* The hook procedure: for codes 0 and up except 3, delivers the code and
 * the title at lParam (a zero-terminated text, cut to 126 characters; null
 * is empty) to the target, unless a delivery is already running. `window`
 * is the X window the event is about. Returns 0. */
intptr_t SHELLFUNC(int code, uint32_t window, intptr_t lParam);

/* The one descriptor the main program watches for reading; -1 before
 * INITHOOKSDLL. */
int HOOKDESCRIPTOR(void);

/* Handles everything that is pending: X events, the half-second timer.
 * Never blocks for new events. Returns 1 while the watch runs, 0 when none
 * runs (never started, stopped, or its display connection was lost). */
int HOOKDISPATCH(void);

/* What the watch sees, as one line for the user: "Windows seen: all
 * applications (Sway)", "Windows seen: X11 applications only (...)",
 * "Windows seen: none: ..." with the reason. It changes at INSTALLFILTER
 * and when a dispatch finds the source gone. Valid until the next call. */
const char* HOOKSEEN(void);

/* How HOOKSEEN's line begins; a caller showing the line in another language
 * replaces it. */
#define HR_SEEN_PREFIX "Windows seen: "

/* Asks the desktop's shell to keep the program's own windows above all
 * others (above not 0) or to let them go, where the program cannot do it
 * itself: the GNOME Shell extension and a KWin script do; a wlroots
 * compositor only activates them (brings them forward) and has nothing to
 * let go. 1 when asked, 0 where no source can (X11, where the program's own
 * hint works). */
int HOOKKEEPABOVE(int above);

#ifdef __cplusplus
}
#endif

#endif
