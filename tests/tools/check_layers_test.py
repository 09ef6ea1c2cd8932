#!/usr/bin/env python3
"""tools/check-layers: the source tree passes, and an include that points up
or sideways in a small tree is caught and named."""
import pathlib
import subprocess
import sys
import tempfile

source = pathlib.Path(sys.argv[1])
check = source / "tools" / "check-layers"

ok = subprocess.run([sys.executable, check, source], capture_output=True, text=True)
assert ok.returncode == 0, ok.stdout

with tempfile.TemporaryDirectory() as tmp:
    root = pathlib.Path(tmp)
    for name, text in {
        "base/text.h": '#include "engine/search_engine.h"\n',  # up
        "engine/search_engine.h": '#include "base/text.h"\n',  # down: fine
        "platform/posix/file.cpp": '#include "platform/win32/api.h"\n',  # sideways
        "platform/win32/api.h": "",
        "engine/run.cpp": '#include "window/form1.h"\n#include "local.h"\n',  # up
        "window/form1.cpp": '#include <QWidget>\n#include <unistd.h>\n#include <vector>\n'
                            '#include "toolkit/qt/line_edit.h"\n#include "engine/search_engine.h"\n',
        "toolkit/qt/line_edit.h": '#include "window/controls.h"\n',  # down: fine
    }.items():
        (root / name).parent.mkdir(parents=True, exist_ok=True)
        (root / name).write_text(text)
    bad = subprocess.run([sys.executable, check, root], capture_output=True, text=True)
    assert bad.returncode == 1, bad.stdout
    lines = bad.stdout.splitlines()
    assert lines == [
        "base/text.h: base/ must not include engine/search_engine.h (engine/)",
        "engine/run.cpp: engine/ must not include window/form1.h (window/)",
        "platform/posix/file.cpp: platform/posix/ must not include platform/win32/api.h (platform/win32/)",
        "window/form1.cpp: window/ must not include <QWidget>",
        "window/form1.cpp: window/ must not include <unistd.h>",
        "window/form1.cpp: window/ must not include toolkit/qt/line_edit.h (toolkit/qt/)",
    ], lines
print("ok")
