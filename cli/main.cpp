#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/ctl_program.h"

namespace {

// Standard output as the commands write it: buffered here and handed to the C library unbuffered,
// so that the reason of the first write that fails is the one the system gave for it.
class StandardOutput : public std::streambuf {
public:
    StandardOutput() {
        std::setvbuf(stdout, nullptr, _IONBF, 0);
        setp(buffer_.data(), buffer_.data() + buffer_.size());
    }

    // Writes what is left and closes standard output. Every command's results end here: what did
    // not reach it (a full disk, a closed descriptor) fails the command with a message, whatever
    // the command said.
    int close(int code) {
        drain();
        errno = 0;
        if (std::fclose(stdout) != 0 && !failed_) {
            failed_ = true;
            error_ = errno;
        }
        if (!failed_) return code;
        std::cerr << "kvr5507ctl: the results could not be written to standard output"
                  << (error_ != 0 ? std::string(": ") + std::strerror(error_) : std::string())
                  << "\n";
        return code == kvr::kExitDone ? kvr::kExitOutput : code;
    }

protected:
    int_type overflow(int_type c) override {
        if (!drain()) return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }

private:
    // After a failed write the rest is dropped: a result with a hole in it is no result.
    bool drain() {
        const auto size = static_cast<std::size_t>(pptr() - pbase());
        setp(buffer_.data(), buffer_.data() + buffer_.size());
        if (failed_ || size == 0) return !failed_;
        errno = 0;
        if (std::fwrite(buffer_.data(), 1, size, stdout) != size) {
            failed_ = true;
            error_ = errno;
        }
        return !failed_;
    }

    std::array<char, 8192> buffer_{};
    bool failed_ = false;
    int error_ = 0;
};

int runWithStandardOutput(const std::vector<std::string>& args, bool outputIsTerminal) {
    StandardOutput buffer;
    std::ostream out(&buffer);
    kvr::CtlEnvironment environment;
    environment.outputIsTerminal = outputIsTerminal;
    const int code = kvr::runCtl(args, out, std::cerr, environment);
    return buffer.close(code);
}

}  // namespace

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

// Windows hands the arguments over as UTF-16; the program speaks UTF-8 throughout, so that
// file names with any letters reach the wide-character calls unchanged.
namespace {

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();
    return out;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(utf8(argv[i]));
    // The same bytes as on Linux: "\n" stays "\n", and UTF-8 text is written as it is.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
    return runWithStandardOutput(args, _isatty(_fileno(stdout)) != 0);
}
#else
#include <fcntl.h>
#include <unistd.h>

namespace {

// A standard descriptor the caller closed is held on /dev/null, open for reading only: no file
// the program opens takes its number, so no result or message lands in the user's files, and a
// write to it still fails as a write to a closed descriptor does.
void holdClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = ::open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    holdClosedStandardDescriptors();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return runWithStandardOutput(args, ::isatty(STDOUT_FILENO) != 0);
}
#endif
