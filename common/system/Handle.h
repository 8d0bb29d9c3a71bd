#pragma once
// What the system hands out for a socket or a pipe: a file descriptor on
// POSIX, a SOCKET on Windows, both held in one integer type.

#include <cstdint>
#include <utility>

namespace orvalis::system {

using Handle = std::intptr_t;
inline constexpr Handle kNoHandle = -1;

// The handle a socket class owns (Socket derives from OwnedHandle<Socket>
// and has a Close() that lets go of it): moving the object moves the handle
// and leaves kNoHandle behind; moved onto an open one, that one is closed
// first.
template <class Socket>
class OwnedHandle {
public:
    bool IsOpen() const { return handle_ != kNoHandle; }
    Handle NativeHandle() const { return handle_; }

protected:
    OwnedHandle() = default;
    ~OwnedHandle() = default;
    OwnedHandle(OwnedHandle&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
    OwnedHandle& operator=(OwnedHandle&& other) noexcept {
        if (this != &other) {
            static_cast<Socket*>(this)->Close();
            handle_ = std::exchange(other.handle_, kNoHandle);
        }
        return *this;
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    Handle handle_ = kNoHandle;
};

}  // namespace orvalis::system
