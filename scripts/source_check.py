"""What the source checks share: running one from the command line, and the small trees
their tests run it on."""
import os
import sys
import tempfile


def run(usage, check, arguments):
    """Runs check on the one folder of arguments: its problems to stderr, one a line; the exit
    status 1 when there are any, 2 (with usage) for anything but one folder."""
    if len(arguments) != 1 or arguments[0].startswith("-"):
        print(usage.strip(), file=sys.stderr)
        return 2
    problems = check(arguments[0])
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


def check_tree(check, files):
    """check's problems on a throwaway tree holding files ({path below the root: text})."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as source:
                source.write(text)
        return check(root)
