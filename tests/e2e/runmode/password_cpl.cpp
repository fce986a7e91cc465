// A stand-in for the system's "PASSWORD.CPL" in the end-to-end tests: its
// "VerifyScreenSavePwd" answers with the number in the file that TAVISTEL_TEST_ANSWER_FILE
// names (1 when there is none), and adds a line to the file that TAVISTEL_TEST_ASKED_FILE
// names each time it is asked.
#define WIN32_LEAN_AND_MEAN
#include <cstdio>
#include <cstdlib>
#include <windows.h>

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND /*parent*/) {
    if (const char* asked = std::getenv("TAVISTEL_TEST_ASKED_FILE")) {
        if (std::FILE* log = std::fopen(asked, "a")) {
            std::fputs("asked\n", log);
            std::fclose(log);
        }
    }
    int answer = 1;
    if (const char* path = std::getenv("TAVISTEL_TEST_ANSWER_FILE")) {
        if (std::FILE* file = std::fopen(path, "r")) {
            if (std::fscanf(file, "%d", &answer) != 1) answer = 1;
            std::fclose(file);
        }
    }
    return answer;
}
