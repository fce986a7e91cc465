/*
 * Runs plain Win32 windows on a thread of their own, so that a test can meet windows which its own
 * thread does not serve. Create posts a request to that thread and waits for the handle; Run makes
 * the window and keeps the request, whose answer the window procedure consults for each message.
 * The destructor ends the loop, and the thread destroys its windows before it is joined.
 */
#include "tests/backends/win32/ForeignWindows.h"

#include "tavistel/backends/win32/SystemHeaders.h"
#include "tavistel/backends/win32/Utf.h"

#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tav {

namespace {

constexpr UINT kCreateRequest = WM_APP + 1;

// Passes from Create to the window thread and then lives as long as the window, because the
// procedure calls Respond through a raw pointer.
struct CreateRequest {
    std::string ClassName;
    std::string Caption;
    TRect Bounds;
    ForeignWindows::Answer Respond;
    std::promise<HWND> Made;
};

::LRESULT CALLBACK ForeignProc(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
    // Messages that arrive before WM_NCCREATE find no answer stored yet and fall through to
    // DefWindowProcW.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* answer =
        reinterpret_cast<const ForeignWindows::Answer*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (answer != nullptr && *answer)
        if (const std::optional<LRESULT> result = (*answer)(message, wParam, lParam))
            return *result;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void Register(const std::wstring& className) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = ForeignProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className.c_str();
    ::RegisterClassExW(&windowClass); // a second registration of the same name fails harmlessly
}

} // namespace

ForeignWindows::ForeignWindows() {
    std::promise<std::uint32_t> started;
    std::future<std::uint32_t> id = started.get_future();
    thread_ = std::thread([this, &started] {
        MSG msg;
        ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE); // gives the thread its queue
        started.set_value(::GetCurrentThreadId());
        Run();
    });
    // Waits until the thread has its queue; PostThreadMessageW fails for a thread without one.
    threadId_ = id.get();
}

ForeignWindows::~ForeignWindows() {
    ::PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
}

// Blocks until the window exists, so it must not be called from an answer: that runs on the window
// thread, which would then wait for itself. Returns 0 if the window cannot be made.
HWND ForeignWindows::Create(std::string_view className, std::string_view caption,
                            const TRect& bounds, Answer answer) {
    auto request = std::make_unique<CreateRequest>();
    request->ClassName = std::string(className);
    request->Caption = std::string(caption);
    request->Bounds = bounds;
    request->Respond = std::move(answer);
    // Taken before the request is released, as the window thread owns it from then on.
    std::future<HWND> made = request->Made.get_future();
    if (!::PostThreadMessageW(threadId_, kCreateRequest, 0,
                              reinterpret_cast<LPARAM>(request.release())))
        return 0;
    return made.get();
}

void ForeignWindows::Run() {
    // The windows, with the answers that their procedure calls.
    std::vector<std::pair<::HWND, std::unique_ptr<CreateRequest>>> made;
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A request is posted to the thread and has no window; a window's own message with the
        // same number is dispatched as usual.
        if (msg.hwnd == nullptr && msg.message == kCreateRequest) {
            std::unique_ptr<CreateRequest> request(reinterpret_cast<CreateRequest*>(msg.lParam));
            const std::wstring className = Widen(request->ClassName);
            Register(className);
            const TRect& b = request->Bounds;
            const ::HWND window =
                ::CreateWindowExW(0, className.c_str(), Widen(request->Caption).c_str(), WS_POPUP,
                                  b.Left, b.Top, b.Width(), b.Height(), nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), &request->Respond);
            request->Made.set_value(reinterpret_cast<HWND>(window));
            // Moving the pointer leaves the request at its address, so the answer stored in the
            // window stays valid.
            made.emplace_back(window, std::move(request));
            continue;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Windows can be destroyed only by the thread that made them. The requests are still alive
    // here, so the answers also receive the closing messages.
    for (const auto& [window, request] : made) ::DestroyWindow(window);
}

} // namespace tav
