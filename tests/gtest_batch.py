#!/usr/bin/env python3
"""Runs every case of a GoogleTest program through an emulator (wine) in one process, and
leaves each case's result where gtest_case.sh reports it from, so that CTest still shows every
case while the emulator starts once a program instead of once a case.

Usage: gtest_batch.py EMULATOR... -- PROGRAM
Writes PROGRAM.log (what the program and the emulator print) and, for each case that ran,
PROGRAM.cases/NAME (NAME is SUITE.CASE with '/' as '%2F'): a first line "passed", "failed"
or "skipped", then what the log holds for that case. Passes when the program ran to its end,
whatever its cases gave: each case's own test reports that.

The emulator's output goes to a file of ours: a process that wine starts for its session (its
services, its desktop) inherits it and can outlive the program, and CTest would charge a test
for the time until that process closes a pipe of CTest's.
"""
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree


def case_file_name(name):
    return name.replace("%", "%25").replace("/", "%2F")


def sections_of(log_text):
    """What the log holds for each case, from its "[ RUN      ]" line to its result's."""
    sections, name, lines = {}, None, []
    for line in log_text.splitlines():
        if line.startswith("[ RUN      ] "):
            name, lines = line[len("[ RUN      ] "):], []
        if name is None:
            continue
        lines.append(line)
        if line.startswith(("[       OK ] ", "[  FAILED  ] ", "[  SKIPPED ] ")) and name in line:
            sections[name] = "\n".join(lines)
            name = None
    return sections


def results_of(results_path):
    """(name, outcome, failure messages) for each case that ran."""
    for element in ElementTree.parse(results_path).iter("testcase"):
        if element.get("status", "run") != "run":
            continue
        name = f"{element.get('classname')}.{element.get('name')}"
        failures = [f.get("message", "") for f in element.iter("failure")]
        skipped = element.get("result") == "skipped" or element.find("skipped") is not None
        yield name, "failed" if failures else "skipped" if skipped else "passed", failures


def main(argv):
    if "--" not in argv or argv.index("--") != len(argv) - 2:
        print(__doc__)
        return 2
    emulator, program = argv[:-2], os.path.abspath(argv[-1])
    results, log_path, cases = program + ".results.xml", program + ".log", program + ".cases"
    shutil.rmtree(cases, ignore_errors=True)
    for stale in (results, log_path):
        if os.path.exists(stale):
            os.remove(stale)

    command = emulator + [program, "--gtest_output=xml:" + os.path.basename(results)]
    with open(log_path, "wb") as log:
        status = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                cwd=os.path.dirname(program)).returncode
    with open(log_path, encoding="utf-8", errors="replace") as log:
        log_text = log.read()
    sections = sections_of(log_text)
    if not (status == 0 or (status == 1 and os.path.exists(results))):
        print(log_text[-20000:])
        started = [line[len("[ RUN      ] "):] for line in log_text.splitlines()
                   if line.startswith("[ RUN      ] ")]
        unended = [name for name in started if name not in sections]
        during = f", during {unended[-1]}" if unended else ""
        print(f"\n{os.path.basename(program)} ended with exit status {status}{during}: "
              "its cases are not run")
        return 1

    os.makedirs(cases)
    for name, outcome, failures in results_of(results):
        output = sections.get(name) or "\n".join(failures)
        if outcome == "skipped" and "[  SKIPPED ]" not in output:
            output += f"\n[  SKIPPED ] {name}"  # what CTest takes for a skip
        with open(os.path.join(cases, case_file_name(name)), "w", encoding="utf-8") as out:
            out.write(f"{outcome}\n{output}\n")
    print(f"{os.path.basename(program)}: every case ran; the log is {log_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
