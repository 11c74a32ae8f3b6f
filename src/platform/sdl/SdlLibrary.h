/*
 * Routes SDL calls through a table of function pointers that is filled when the library is opened.
 * One list of names drives both the table's members here and the symbol lookup in SdlLibrary.cpp;
 * the macros at the end then turn each SDL name into a call through Sdl(). The order matters:
 * SDL's declarations come first, the table takes its types from them, and only then may the macros
 * cover the names.
 */
#pragma once
// SDL, opened when it is first used rather than when the program starts. A windowed run opens it as
// its video starts; a headless run never needs it, nor the fifty-odd libraries of window systems and
// sound servers it brings along, whose loading would otherwise come before anything the program does.
//
// A source of the platform layer includes this header in place of SDL's and calls SDL by its own
// names: each name below stands for the function the library gives. <SDL_syswm.h>, where used, is
// included before this header, so that its declaration keeps its name.
#include <SDL.h>

#include <string>

// Declared here because the table needs the name for a pointer parameter only. A source that reads
// the structure's fields includes SDL_syswm.h itself, and before this header: afterwards the
// SDL_GetWindowWMInfo macro would rewrite the declaration in it.
struct SDL_SysWMinfo;

// The SDL functions the platform layer calls (SDL_BlitSurface is SDL's own name for SDL_UpperBlit).
#define RT_SDL_FUNCTIONS(X) \
    X(SDL_AddEventWatch) \
    X(SDL_CloseAudioDevice) \
    X(SDL_ConvertPixels) \
    X(SDL_CreateRGBSurfaceWithFormatFrom) \
    X(SDL_CreateRenderer) \
    X(SDL_CreateTexture) \
    X(SDL_CreateWindow) \
    X(SDL_DelEventWatch) \
    X(SDL_Delay) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyWindow) \
    X(SDL_FillRects) \
    X(SDL_FreeSurface) \
    X(SDL_GL_GetCurrentContext) \
    X(SDL_GL_GetCurrentWindow) \
    X(SDL_GL_GetProcAddress) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetDesktopDisplayMode) \
    X(SDL_GetDisplayBounds) \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetGlobalMouseState) \
    X(SDL_GetHint) \
    X(SDL_GetMouseState) \
    X(SDL_GetNumAudioDevices) \
    X(SDL_GetRendererInfo) \
    X(SDL_GetRendererOutputSize) \
    X(SDL_GetWindowBordersSize) \
    X(SDL_GetWindowDisplayIndex) \
    X(SDL_GetWindowFlags) \
    X(SDL_GetWindowID) \
    X(SDL_GetWindowPosition) \
    X(SDL_GetWindowSize) \
    X(SDL_GetWindowSurface) \
    X(SDL_GetWindowTitle) \
    X(SDL_HideWindow) \
    X(SDL_InitSubSystem) \
    X(SDL_JoystickClose) \
    X(SDL_JoystickGetAxis) \
    X(SDL_JoystickGetButton) \
    X(SDL_JoystickGetHat) \
    X(SDL_JoystickInstanceID) \
    X(SDL_JoystickNumAxes) \
    X(SDL_JoystickNumButtons) \
    X(SDL_JoystickNumHats) \
    X(SDL_JoystickOpen) \
    X(SDL_LockSurface) \
    X(SDL_MapRGB) \
    X(SDL_MaximizeWindow) \
    X(SDL_MinimizeWindow) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PollEvent) \
    X(SDL_PumpEvents) \
    X(SDL_PushEvent) \
    X(SDL_QuitSubSystem) \
    X(SDL_RaiseWindow) \
    X(SDL_RegisterEvents) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderPresent) \
    X(SDL_ResetHint) \
    X(SDL_RestoreWindow) \
    X(SDL_SetHint) \
    X(SDL_SetRenderDrawColor) \
    X(SDL_SetTextureScaleMode) \
    X(SDL_SetWindowBordered) \
    X(SDL_SetWindowFullscreen) \
    X(SDL_SetWindowInputFocus) \
    X(SDL_SetWindowModalFor) \
    X(SDL_SetWindowPosition) \
    X(SDL_SetWindowResizable) \
    X(SDL_SetWindowSize) \
    X(SDL_SetWindowTitle) \
    X(SDL_ShowCursor) \
    X(SDL_ShowWindow) \
    X(SDL_StartTextInput) \
    X(SDL_StopTextInput) \
    X(SDL_UnlockSurface) \
    X(SDL_UpdateTexture) \
    X(SDL_UpdateWindowSurface) \
    X(SDL_UpdateWindowSurfaceRects) \
    X(SDL_UpperBlit) \
    X(SDL_WarpMouseGlobal) \
    X(SDL_WasInit) \
    X(SDL_strcasecmp)

namespace platform {

// There is one filled table in the process, and Sdl() gives it out as const. The pointers start as
// null and go back to null when any lookup fails, so the table is either complete or empty; Sdl()
// ends the program rather than return an empty one.
struct SdlLibrary {
// Takes each pointer's type from SDL's own declaration, so a call through the table is checked
// like a direct one. SDL_Delay, for example, becomes a member SDL_Delay_ with the type of the
// address of SDL_Delay. This needs the plain name, so the macros below must stay after the
// structure: were SDL_Delay already a macro, the type would be asked of the macro's text. The
// lookup in SdlLibrary.cpp only stringises and pastes the names, which does not expand them, so it
// works after the macros too.
#define RT_SDL_POINTER(name) decltype(&::name) name##_ = nullptr;
    RT_SDL_FUNCTIONS(RT_SDL_POINTER)
#undef RT_SDL_POINTER
    SDL_bool (*SDL_GetWindowWMInfo_)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// Whether the library could be opened with every function above; the first call on any thread opens
// it. Without it no window, sound or joystick can be had.
bool SdlLoaded();
// Why it could not be opened, in the system loader's words (UTF-8); empty when it was.
const std::string& SdlLoadError();
// The library; only for a caller that SdlLoaded() let through.
const SdlLibrary& Sdl();

}  // namespace platform

// A new function needs two entries: its name in RT_SDL_FUNCTIONS and a macro here. With the macro
// alone, its first use fails to compile for want of the member; with the list alone, calls go to
// SDL's declared function, which the linker must then find. The macros take no parameters, so a
// name can also be passed on as a function pointer, but without an ampersand, which would give the
// address of the table's member instead. Nor can a name be written with a leading double colon.
#define SDL_AddEventWatch (::platform::Sdl().SDL_AddEventWatch_)
#define SDL_CloseAudioDevice (::platform::Sdl().SDL_CloseAudioDevice_)
#define SDL_ConvertPixels (::platform::Sdl().SDL_ConvertPixels_)
#define SDL_CreateRGBSurfaceWithFormatFrom (::platform::Sdl().SDL_CreateRGBSurfaceWithFormatFrom_)
#define SDL_CreateRenderer (::platform::Sdl().SDL_CreateRenderer_)
#define SDL_CreateTexture (::platform::Sdl().SDL_CreateTexture_)
#define SDL_CreateWindow (::platform::Sdl().SDL_CreateWindow_)
#define SDL_DelEventWatch (::platform::Sdl().SDL_DelEventWatch_)
// SDL_Delay(10) becomes a call of the pointer SDL_Delay_ with 10. Even a call as plain as this one
// opens the library if nothing has yet, and aborts the program when it cannot be opened.
#define SDL_Delay (::platform::Sdl().SDL_Delay_)
#define SDL_DestroyRenderer (::platform::Sdl().SDL_DestroyRenderer_)
#define SDL_DestroyTexture (::platform::Sdl().SDL_DestroyTexture_)
#define SDL_DestroyWindow (::platform::Sdl().SDL_DestroyWindow_)
#define SDL_FillRects (::platform::Sdl().SDL_FillRects_)
#define SDL_FreeSurface (::platform::Sdl().SDL_FreeSurface_)
#define SDL_GL_GetCurrentContext (::platform::Sdl().SDL_GL_GetCurrentContext_)
#define SDL_GL_GetCurrentWindow (::platform::Sdl().SDL_GL_GetCurrentWindow_)
// The table holds SDL's functions only; those of OpenGL are asked for at run time through this
// one.
#define SDL_GL_GetProcAddress (::platform::Sdl().SDL_GL_GetProcAddress_)
#define SDL_GetCurrentVideoDriver (::platform::Sdl().SDL_GetCurrentVideoDriver_)
#define SDL_GetDesktopDisplayMode (::platform::Sdl().SDL_GetDesktopDisplayMode_)
#define SDL_GetDisplayBounds (::platform::Sdl().SDL_GetDisplayBounds_)
#define SDL_GetDisplayUsableBounds (::platform::Sdl().SDL_GetDisplayUsableBounds_)
#define SDL_GetGlobalMouseState (::platform::Sdl().SDL_GetGlobalMouseState_)
#define SDL_GetHint (::platform::Sdl().SDL_GetHint_)
#define SDL_GetMouseState (::platform::Sdl().SDL_GetMouseState_)
#define SDL_GetNumAudioDevices (::platform::Sdl().SDL_GetNumAudioDevices_)
#define SDL_GetRendererInfo (::platform::Sdl().SDL_GetRendererInfo_)
#define SDL_GetRendererOutputSize (::platform::Sdl().SDL_GetRendererOutputSize_)
#define SDL_GetWindowBordersSize (::platform::Sdl().SDL_GetWindowBordersSize_)
#define SDL_GetWindowDisplayIndex (::platform::Sdl().SDL_GetWindowDisplayIndex_)
#define SDL_GetWindowFlags (::platform::Sdl().SDL_GetWindowFlags_)
#define SDL_GetWindowID (::platform::Sdl().SDL_GetWindowID_)
#define SDL_GetWindowPosition (::platform::Sdl().SDL_GetWindowPosition_)
#define SDL_GetWindowSize (::platform::Sdl().SDL_GetWindowSize_)
#define SDL_GetWindowSurface (::platform::Sdl().SDL_GetWindowSurface_)
#define SDL_GetWindowTitle (::platform::Sdl().SDL_GetWindowTitle_)
#define SDL_HideWindow (::platform::Sdl().SDL_HideWindow_)
// Opening the library only looks up its functions and starts no part of SDL, so video, audio or
// joysticks still have to be started through this call.
#define SDL_InitSubSystem (::platform::Sdl().SDL_InitSubSystem_)
#define SDL_JoystickClose (::platform::Sdl().SDL_JoystickClose_)
#define SDL_JoystickGetAxis (::platform::Sdl().SDL_JoystickGetAxis_)
#define SDL_JoystickGetButton (::platform::Sdl().SDL_JoystickGetButton_)
#define SDL_JoystickGetHat (::platform::Sdl().SDL_JoystickGetHat_)
#define SDL_JoystickInstanceID (::platform::Sdl().SDL_JoystickInstanceID_)
#define SDL_JoystickNumAxes (::platform::Sdl().SDL_JoystickNumAxes_)
#define SDL_JoystickNumButtons (::platform::Sdl().SDL_JoystickNumButtons_)
#define SDL_JoystickNumHats (::platform::Sdl().SDL_JoystickNumHats_)
#define SDL_JoystickOpen (::platform::Sdl().SDL_JoystickOpen_)
#define SDL_LockSurface (::platform::Sdl().SDL_LockSurface_)
#define SDL_MapRGB (::platform::Sdl().SDL_MapRGB_)
#define SDL_MaximizeWindow (::platform::Sdl().SDL_MaximizeWindow_)
#define SDL_MinimizeWindow (::platform::Sdl().SDL_MinimizeWindow_)
#define SDL_OpenAudioDevice (::platform::Sdl().SDL_OpenAudioDevice_)
#define SDL_PauseAudioDevice (::platform::Sdl().SDL_PauseAudioDevice_)
#define SDL_PollEvent (::platform::Sdl().SDL_PollEvent_)
#define SDL_PumpEvents (::platform::Sdl().SDL_PumpEvents_)
#define SDL_PushEvent (::platform::Sdl().SDL_PushEvent_)
// Ends parts of SDL but does not unload the library: SdlLibrary.cpp never closes its handle, so
// the pointers in the table stay good and a part can be started again.
#define SDL_QuitSubSystem (::platform::Sdl().SDL_QuitSubSystem_)
#define SDL_RaiseWindow (::platform::Sdl().SDL_RaiseWindow_)
#define SDL_RegisterEvents (::platform::Sdl().SDL_RegisterEvents_)
#define SDL_RenderClear (::platform::Sdl().SDL_RenderClear_)
#define SDL_RenderCopy (::platform::Sdl().SDL_RenderCopy_)
#define SDL_RenderPresent (::platform::Sdl().SDL_RenderPresent_)
// A later addition to SDL 2. As every listed name must be found, an older library without it is
// refused as a whole, even in a run that would never reset a hint.
#define SDL_ResetHint (::platform::Sdl().SDL_ResetHint_)
#define SDL_RestoreWindow (::platform::Sdl().SDL_RestoreWindow_)
#define SDL_SetHint (::platform::Sdl().SDL_SetHint_)
#define SDL_SetRenderDrawColor (::platform::Sdl().SDL_SetRenderDrawColor_)
#define SDL_SetTextureScaleMode (::platform::Sdl().SDL_SetTextureScaleMode_)
#define SDL_SetWindowBordered (::platform::Sdl().SDL_SetWindowBordered_)
#define SDL_SetWindowFullscreen (::platform::Sdl().SDL_SetWindowFullscreen_)
#define SDL_SetWindowInputFocus (::platform::Sdl().SDL_SetWindowInputFocus_)
#define SDL_SetWindowModalFor (::platform::Sdl().SDL_SetWindowModalFor_)
#define SDL_SetWindowPosition (::platform::Sdl().SDL_SetWindowPosition_)
#define SDL_SetWindowResizable (::platform::Sdl().SDL_SetWindowResizable_)
#define SDL_SetWindowSize (::platform::Sdl().SDL_SetWindowSize_)
#define SDL_SetWindowTitle (::platform::Sdl().SDL_SetWindowTitle_)
#define SDL_ShowCursor (::platform::Sdl().SDL_ShowCursor_)
#define SDL_ShowWindow (::platform::Sdl().SDL_ShowWindow_)
#define SDL_StartTextInput (::platform::Sdl().SDL_StartTextInput_)
#define SDL_StopTextInput (::platform::Sdl().SDL_StopTextInput_)
#define SDL_UnlockSurface (::platform::Sdl().SDL_UnlockSurface_)
#define SDL_UpdateTexture (::platform::Sdl().SDL_UpdateTexture_)
#define SDL_UpdateWindowSurface (::platform::Sdl().SDL_UpdateWindowSurface_)
#define SDL_UpdateWindowSurfaceRects (::platform::Sdl().SDL_UpdateWindowSurfaceRects_)
// SDL's headers define SDL_BlitSurface as this name, so a call written as SDL_BlitSurface is
// expanded twice and ends at the same pointer.
#define SDL_UpperBlit (::platform::Sdl().SDL_UpperBlit_)
#define SDL_WarpMouseGlobal (::platform::Sdl().SDL_WarpMouseGlobal_)
// Asking whether a part of SDL runs opens the library as well; code that must not load it has to
// ask IsHeadless or keep its own note instead.
#define SDL_WasInit (::platform::Sdl().SDL_WasInit_)
// Comparing text this way needs the library too. Headless.cpp uses the C library's comparisons, so
// deciding on headless mode does not load SDL.
#define SDL_strcasecmp (::platform::Sdl().SDL_strcasecmp_)
// Kept out of the list because SDL.h does not declare it, so its type cannot be taken from a
// declaration there: the member is written out by hand, and SdlLibrary.cpp looks it up in a step
// of its own. A change to its signature must be made in the structure by hand.
#define SDL_GetWindowWMInfo (::platform::Sdl().SDL_GetWindowWMInfo_)
