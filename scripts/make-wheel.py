#!/usr/bin/python3
"""Makes the wheel of the Python package from the linux preset's build, with
the standard library alone (no pip, no network): the package's files, the
extension, and ISA-L, which Debian ships as a shared library only and which
the extension finds beside itself through its run path ($ORIGIN).

    make-wheel.py VERSION OUT_DIR PACKAGE_SOURCE EXTENSION ISAL_LIBRARY ISAL_COPYRIGHT
"""

import base64
import hashlib
import os
import sys
import zipfile

version, out_dir, source, extension, isal, isal_copyright = sys.argv[1:7]
tag = "cp311-cp311-linux_x86_64"
name = f"reelpack-{version}-{tag}.whl"
dist_info = f"reelpack-{version}.dist-info"

files = {f"reelpack/{f}": os.path.join(source, f) for f in sorted(os.listdir(source))
         if f.endswith((".py", ".pyi")) or f == "py.typed"}
files[f"reelpack/{os.path.basename(extension)}"] = extension
files[f"reelpack/{os.path.basename(isal)}"] = isal
files[f"{dist_info}/licenses/libisal2.copyright"] = isal_copyright
texts = {
    f"{dist_info}/METADATA": f"Metadata-Version: 2.1\nName: reelpack\nVersion: {version}\n"
                             "Summary: Reelpack strips as numpy arrays, through the file-format module\n"
                             "Requires-Python: ==3.11.*\nRequires-Dist: numpy\n",
    f"{dist_info}/WHEEL": f"Wheel-Version: 1.0\nGenerator: reelpack make-wheel.py\nRoot-Is-Purelib: false\nTag: {tag}\n",
}


def record_line(path: str, data: bytes) -> str:
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
    return f"{path},sha256={digest},{len(data)}\n"


partial = os.path.join(out_dir, name + ".partial")
record = ""
with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as wheel:
    for path, origin in files.items():
        with open(origin, "rb") as f:
            data = f.read()
        info = zipfile.ZipInfo(path, date_time=(2020, 1, 1, 0, 0, 0))
        info.external_attr = (0o755 if origin.endswith(".so") or ".so." in origin else 0o644) << 16
        wheel.writestr(info, data, zipfile.ZIP_DEFLATED)
        record += record_line(path, data)
    for path, text in texts.items():
        wheel.writestr(zipfile.ZipInfo(path, date_time=(2020, 1, 1, 0, 0, 0)), text)
        record += record_line(path, text.encode())
    record += f"{dist_info}/RECORD,,\n"
    wheel.writestr(zipfile.ZipInfo(f"{dist_info}/RECORD", date_time=(2020, 1, 1, 0, 0, 0)), record)
os.replace(partial, os.path.join(out_dir, name))
print(os.path.join(out_dir, name))
