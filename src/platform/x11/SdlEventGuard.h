#pragma once
// SDL's reading of X events, kept from ending the program once the connection to the display is lost.
//
// Xlib's own handler ends the process when the connection breaks; the X watch lets Xlib return
// instead, so that the program can close as a close does and write its saves. Xlib's calls on the
// broken connection then return nothing, and SDL does not expect that everywhere: a connection killed
// while SDL reads a change of the keyboard focus leaves it reading the modifier map Xlib could not
// give, through a null pointer. A memory fault inside SDL's reading after the connection was lost is
// taken as the end of that reading; any other fault stays the fault it is.
union SDL_Event;

namespace platform {

// SDL_PollEvent and SDL_PumpEvents, guarded. A reading ended by the fault takes no event.
bool PollSdlEvent(SDL_Event* e);
void PumpSdlEvents();

// Runs `read` under the guard: false when a memory fault after the connection's loss ended it. The
// guard nests; it covers the calling thread only.
bool RunSdlEventReading(void (*read)(void* context), void* context);

}  // namespace platform
