/*
 * Names a process that holds a given port, in two steps through /proc. The kernel's socket table
 * gives the inodes bound to the port, then the descriptors of each process are searched for a link
 * to one of them. The answer is empty when nothing is bound or the holder's descriptors cannot be
 * read.
 */
#include "system/PortHolder.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace orvalis::system {

namespace {

// The socket inodes bound to the port, from /proc/net/udp or /proc/net/tcp
// ("sl local_address rem_address st ... uid timeout inode"); with `wanted`,
// only those in that state ("0A": listening).
std::set<std::string> BoundInodes(const char* path, std::uint16_t port, const char* wanted = nullptr) {
    std::set<std::string> inodes;
    std::ifstream table(path);
    std::string line;
    std::getline(table, line);  // the header
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode))
            continue;
        const auto colon = local.find(':');
        if (colon == std::string::npos) continue;
        if (wanted && state != wanted) continue;
        // The port is hexadecimal: "0100007F:1F90" gives 0x1F90, port 8080. Inode 0 marks a socket
        // that no descriptor refers to, such as one in TIME_WAIT.
        if (std::stoul(local.substr(colon + 1), nullptr, 16) == port && inode != "0") inodes.insert(inode);
    }
    return inodes;
}

std::string ProcessName(const std::string& pid) {
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// The name of a process that has one of these sockets open.
std::string HolderOf(const std::set<std::string>& inodes) {
    if (inodes.empty()) return {};
    DIR* processes = ::opendir("/proc");
    if (!processes) return {};
    std::string holder;
    while (const dirent* p = ::readdir(processes)) {
        const std::string pid = p->d_name;
        // Only all-digit names are processes; this also skips "." and "..".
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string fdDir = "/proc/" + pid + "/fd";
        DIR* fds = ::opendir(fdDir.c_str());
        if (!fds) continue;  // another user's process
        while (const dirent* fd = ::readdir(fds)) {
            char target[64] = {};
            const std::string link = fdDir + "/" + fd->d_name;
            const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
            if (n <= 0) continue;
            const std::string t(target, static_cast<std::size_t>(n));
            // The link reads "socket:[12345]": 14 characters, less the 8 before the number and the
            // closing bracket, leave the 5 digits.
            if (t.rfind("socket:[", 0) == 0 && inodes.count(t.substr(8, t.size() - 9))) {
                holder = ProcessName(pid);
                break;
            }
        }
        ::closedir(fds);
        if (!holder.empty()) break;
    }
    ::closedir(processes);
    return holder;
}

}  // namespace

std::string UdpPortHolder(std::uint16_t port) { return HolderOf(BoundInodes("/proc/net/udp", port)); }

// UDP has no listening state, so only here is the state checked; established connections on the
// port do not count.
std::string TcpPortHolder(std::uint16_t port) { return HolderOf(BoundInodes("/proc/net/tcp", port, "0A")); }

}  // namespace orvalis::system
