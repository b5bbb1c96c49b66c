"""EEI analysis of well logs: velkaro's reader and analysis for notebooks and pipelines.

    import velkaro
    log = velkaro.read_log("well.las")           # every curve as a float64 array, nulls as NaN
    result = velkaro.analyse("well.las", vp="DT", vs="DTS", den="RHOB", target="SW")
    result["peak_chi"], result["corr"]           # the strongest angle, r at every chi -90..90

`analyse` gives exactly the object `velkaro-cli --json` prints for the same options, from the
same code; `analyse_arrays` the same for arrays from elsewhere; `eei` the EEI log at any angle.
Refusals raise `velkaro.Error` (a ValueError) in the command line's words, and a file that
cannot be read raises OSError. Reading and scanning let go of the interpreter's lock: wells read
in threads are read side by side.
"""
import json

from ._velkaro import Error
from . import _velkaro

Error.__module__ = __name__

__all__ = ["Error", "Log", "read_log", "analyse", "analyse_arrays", "eei"]


class Log:
    """A well-log file as read: `names`, `units` and `descriptions` of its curves (as the file
    writes them, a name written twice kept twice), `well` (the ~Well items, mnemonic -> value
    text; STRT and STOP the ends of the depth range opening the file took, in the order its
    records run), `null` (its null marker), `format` ("las" or "export"), `warnings` (what opening it
    found), and `data`, a float64 array of (samples, curves), curve 0 the depth, increasing down
    the hole (a log recorded upwards is turned round), absent values as NaN (never a depth: a
    depth equal to the null marker is still a depth)."""

    def __init__(self, names, units, descriptions, well, null, format, data, warnings):
        self.names = names
        self.units = units
        self.descriptions = descriptions
        self.well = well
        self.null = null
        self.format = format
        self.data = data
        self.warnings = warnings

    def curve(self, name):
        """The column of the first curve of that name (any case), or of that column number."""
        if isinstance(name, int):
            return self.data[:, name]
        for column, own in enumerate(self.names):
            if own.lower() == str(name).lower():
                return self.data[:, column]
        raise Error(f'The file has no curve named "{name}" (its curves: {", ".join(self.names)}).')

    def to_pandas(self):
        """The data as a pandas DataFrame, a column per curve (pandas must be installed)."""
        import pandas

        return pandas.DataFrame(self.data, columns=list(self.names))

    def __repr__(self):
        return f"<velkaro.Log {len(self.names)} curves x {self.data.shape[0]} samples>"


def read_log(path, format=None):
    """Reads a LAS (1.2, 2.0, single-data-set 3.0) or OpendTect export file; `format` "las" or
    "export" overrides its extension."""
    return Log(*_velkaro.read_log(str(path), format))


def _curve(value):
    """A curve choice as the command line takes it: a name, a column number, or names tried in
    order."""
    if isinstance(value, (list, tuple)):
        return ",".join(str(v) for v in value)
    return str(value)


def _number(value):
    # repr gives the shortest text that reads back as the same double.
    return repr(float(value))


def _fields(vp, vs, den, target, color, top, bottom, vp_unit, vs_unit, k, norms, range_check,
            resamples, seed, chi=None):
    fields = {"vp": _curve(vp), "vs": _curve(vs), "den": _curve(den), "target": _curve(target),
              "vp_unit": str(vp_unit), "vs_unit": str(vs_unit),
              "range_check": "1" if range_check else "0", "resamples": str(int(resamples))}
    if color is not None:
        fields["color"] = _curve(color)
    if top is not None:
        fields["top"] = _number(top)
    if bottom is not None:
        fields["bottom"] = _number(bottom)
    if k is not None:
        fields["k"] = _number(k)
    if norms is not None:
        fields["norms"] = ",".join(_number(v) for v in norms)
    if seed is not None:
        fields["seed"] = str(int(seed))
    if chi is not None:
        fields["chi"] = str(int(chi))
    return fields


def analyse(path, vp, vs, den, target, color=None, top=None, bottom=None, vp_unit="auto",
            vs_unit="auto", also_targets=(), k=None, norms=None, range_check=True,
            resamples=1000, seed=None, chi=None, format=None):
    """The analysis of one well, as a dict with the keys and values of `velkaro-cli --json`'s
    object for the same options. Curves are names (a LAS mnemonic or export column, any case),
    column numbers, or lists of names tried in order; vp_unit and vs_unit are "auto" (by the
    header unit), "none" or FROM:TO ("us/ft:m/s"); norms is (vp0, vs0, den0)."""
    fields = _fields(vp, vs, den, target, color, top, bottom, vp_unit, vs_unit, k, norms,
                     range_check, resamples, seed, chi)
    if format is not None:
        fields["format"] = str(format)
    return json.loads(_velkaro.analyse(str(path), fields, [_curve(t) for t in also_targets]))


def analyse_arrays(depth, vp, vs, den, target, color=None, also_targets=(), names=None,
                   units=None, top=None, bottom=None, vp_unit="auto", vs_unit="auto", k=None,
                   norms=None, range_check=True, resamples=1000, seed=None, chi=None):
    """The same analysis of arrays (NaN where a value is absent), as if they were the curves of
    a LAS file. `names` and `units` map the parts ("depth", "vp", "vs", "den", "target",
    "color") to the mnemonics and units that file would give them (default: DEPT, VP, VS, DEN,
    TARGET, COLOR, no units): the units decide conversions ("auto") and physical ranges as a
    file's header units do. `also_targets` is a list of arrays or a dict of name -> array."""
    import numpy

    names = dict(names or {})
    units = dict(units or {})
    parts = [("depth", "DEPT", depth), ("vp", "VP", vp), ("vs", "VS", vs), ("den", "DEN", den),
             ("target", "TARGET", target)]
    if color is not None:
        parts.append(("color", "COLOR", color))
    if isinstance(also_targets, dict):
        further = list(also_targets.items())
    else:
        further = [(f"TARGET_{i + 1}", array) for i, array in enumerate(also_targets)]
    columns, mnemonics, unit_list = [], [], []
    for part, default, array in parts:
        columns.append(numpy.ascontiguousarray(array, dtype=numpy.float64))
        mnemonics.append(str(names.get(part, default)))
        unit_list.append(str(units.get(part, "")))
    for name, array in further:
        columns.append(numpy.ascontiguousarray(array, dtype=numpy.float64))
        mnemonics.append(str(name))
        unit_list.append(str(units.get(name, "")))
    for name, unit in zip(mnemonics, unit_list):
        if not name or any(c in name for c in ".: \t\r\n") or any(c in unit for c in ": \t\r\n"):
            raise Error(f'"{name}.{unit}": a curve name must be a word without "." or ":", and '
                        f'a unit a word without ":".')
    # Curves by name, as a file would be analysed; by column where two share a name.
    unique = len({n.lower() for n in mnemonics}) == len(mnemonics)
    choice = (lambda c: mnemonics[c]) if unique else (lambda c: c)
    fields = _fields(choice(1), choice(2), choice(3), choice(4),
                     choice(5) if color is not None else None, top, bottom, vp_unit, vs_unit, k,
                     norms, range_check, resamples, seed, chi)
    also = [str(choice(len(parts) + i)) for i in range(len(further))]
    return json.loads(_velkaro.analyse_arrays(fields, also, columns, mnemonics, unit_list))


def eei(vp, vs, den, chi, norms=None, k=None):
    """EEI (Whitcombe et al., 2002) of every sample, at `chi` degrees: a number gives one log,
    an array of angles one row per angle. Vp, Vs and density as the arrays give them (NaN, 0 or
    below: NaN). norms (vp0, vs0, den0) and k default to the logs' means over their valid
    samples and the mean of (Vs/Vp)^2, as an analysis of these logs would take them."""
    import numpy

    angles = numpy.atleast_1d(numpy.asarray(chi, dtype=numpy.float64))
    rows = _velkaro.eei(numpy.ascontiguousarray(vp, dtype=numpy.float64),
                        numpy.ascontiguousarray(vs, dtype=numpy.float64),
                        numpy.ascontiguousarray(den, dtype=numpy.float64), angles,
                        None if norms is None else [float(v) for v in norms],
                        None if k is None else float(k))
    return rows[0] if numpy.ndim(chi) == 0 else rows
