#!/usr/bin/env python3
"""The manual pages say what --help says: every option a program's help names has an entry in
its manual page, and every option the page has an entry for is in the help. Usage: man_pages_test.py MAN_DIR CLI SIM GUI"""
import re
import subprocess
import sys

OPTION = re.compile(r"--[a-z][a-z0-9-]*")


def help_text(argv):
    return subprocess.run(argv, capture_output=True, text=True, timeout=30, check=True).stdout


def options(text):
    return set(OPTION.findall(text))


def described(manual):
    """The options the page gives an entry of their own: lines that start with one in bold."""
    found = set()
    for line in manual.splitlines():
        if line.startswith("*--"):
            found |= set(re.findall(r"\*(--[a-z][a-z0-9-]*)\*", line))
    return found


def main():
    man_dir, cli, sim, gui = sys.argv[1:5]
    cli_help = help_text([cli, "--help"])
    commands = re.findall(r"^  ([a-z]+)\s{2,}", cli_help.split("commands:")[1], re.M)
    for command in commands:
        cli_help += help_text([cli, command, "--help"])
    programs = {
        "tankvista-cli": cli_help + "--help --version",
        "tankvista-sim": help_text([sim, "--help"]) + "--help --version",
        "tankvista": help_text([gui, "--help"]) + "--help --version",
    }
    failed = False
    for page, text in programs.items():
        with open(f"{man_dir}/{page}.1.scd", encoding="utf-8") as f:
            manual = f.read()
        for missing in sorted(options(text) - described(manual)):
            print(f"{page}(1) does not describe {missing}, which --help names")
            failed = True
        for extra in sorted(described(manual) - options(text)):
            print(f"{page}(1) describes {extra}, which --help does not name")
            failed = True
        if page == "tankvista-cli":
            for command in commands:
                if f"*{command}*" not in manual:
                    print(f"{page}(1) does not describe the command {command}")
                    failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
