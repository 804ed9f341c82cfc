"""The command line shared by the scripts that make the game's generated assets (sound clips, textures).

Each script knows how to make one file from its name; this module lists the names, makes the chosen ones
into the assets folder, or with --check writes nothing and reports the files that differ from what the
script makes (the tests run that, so a shipped file never drifts from its script).
"""
import argparse
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))


def run(doc, kind, names, make, assets_folder, suffix, script):
    """Runs the command line of one generator and returns its exit code.

    doc: the script's docstring (its first line is the help text); kind: "clip" or "texture";
    names: every name the script can make; make(name) -> (bytes of the file, a line describing it);
    assets_folder: the default output folder below the repository ("assets/Audio"); suffix: ".wav";
    script: the script's path below the repository, named in the remake hint.
    """
    ap = argparse.ArgumentParser(description=doc.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, assets_folder),
                    help=f"folder for the {suffix} files (default: {assets_folder})")
    ap.add_argument("--only", nargs="*", help=f"{kind} names to make (default: all)")
    ap.add_argument("--list", action="store_true", help=f"print the {kind} names and stop")
    ap.add_argument("--check", action="store_true",
                    help="write nothing; exit 1 if a file in --out differs from what this script makes")
    args = ap.parse_args()
    if args.list:
        print("\n".join(sorted(names)))
        return 0
    chosen = args.only or sorted(names)
    unknown = [n for n in chosen if n not in names]
    if unknown:
        print(f"unknown {kind}(s): " + ", ".join(unknown), file=sys.stderr)
        return 2
    if not args.check:
        os.makedirs(args.out, exist_ok=True)
    stale = []
    total = 0
    for name in chosen:
        data, line = make(name)
        total += len(data)
        path = os.path.join(args.out, name + suffix)
        if args.check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                stale.append(name)
            continue
        with open(path, "wb") as f:
            f.write(data)
        print(line)
    if args.check:
        if stale:
            print("out of date or missing in " + args.out + ": " + ", ".join(stale), file=sys.stderr)
            print(f"run {script} to remake them", file=sys.stderr)
            return 1
        print(f"{len(chosen)} {kind}s up to date in {args.out}")
        return 0
    print(f"{len(chosen)} {kind}s, {total / 1024:.0f} KiB in {args.out}")
    return 0
