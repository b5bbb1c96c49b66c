"""EEI analysis of well logs: velkaro's reader and analysis for notebooks and pipelines.

    import velkaro
    log = velkaro.read_log("well.las")           # every curve as a float64 array, nulls as NaN
    result = velkaro.analyse("well.las", vp="DT", vs="DTS", den="RHOB", target="SW")
    result.peak_chi, result.corr                 # the strongest angle, r at every chi -90..90
    result = velkaro.analyse("well.las", vp="DT", den="RHOB", target="SW", vs_from="mudrock")
    result.vs_source                             # "estimated: mudrock": Vs made from Vp
    field = velkaro.analyse_field(paths, vp="DT", vs="DTS", den="RHOB", target="SW",
                                  tops="tops.csv", pool=True)   # velkaro-cli --csv's rows

The analysis is the library velkaro-cli runs on: `analyse(...).to_dict()` is exactly the object
`velkaro-cli --json` prints for the same settings, and `analyse_field` gives the rows of
`velkaro-cli --csv`. Refusals raise `velkaro.Error` (a ValueError) or one of its kinds
(`SettingsError` for a keyword's value, naming the keyword; `FileFormatError` for a file that
does not follow its format; `AnalysisError` for what the chosen curves and window cannot give),
and a file that cannot be read raises OSError. Reading and scanning let go of the interpreter's
lock: wells analysed in threads are analysed side by side.
"""
import copy
import numbers
import os
from os import PathLike
from typing import Any, Dict, List, Mapping, Optional, Sequence, Tuple, Union

import numpy
from numpy.typing import ArrayLike

from . import _velkaro
from ._velkaro import AnalysisError, Error, FileFormatError, SettingsError

__version__: str = _velkaro.__version__

for _kind in (Error, FileFormatError, AnalysisError, SettingsError):
    _kind.__module__ = __name__

__all__ = ["Error", "FileFormatError", "AnalysisError", "SettingsError", "Log", "Result",
           "TargetResult", "read_log", "analyse", "analyse_arrays", "analyse_field", "eei",
           "write_las", "__version__"]

# A curve: a name (a LAS mnemonic or an export column name, any case), a column number, or a
# list of names tried in order in each well (DTC in one well, DT in another).
Curve = Union[str, int, Sequence[str]]
Path = Union[str, bytes, PathLike]

# The parts of an analysis that arrays are given for, and the curve names a LAS file of those
# arrays would give them when nothing else names them.
_PARTS = {"depth": "DEPT", "vp": "VP", "vs": "VS", "den": "DEN", "target": "TARGET",
          "color": "COLOR"}


def _absent_as_nan(values: ArrayLike) -> numpy.ndarray:
    """An array as numpy holds it, with the masked samples of a numpy masked array made NaN: a
    masked sample is absent, as NaN is, and the value under the mask (a spike, a null marker)
    is never read. float32 stays float32; anything else masked becomes float64."""
    if isinstance(values, numpy.ma.MaskedArray):
        kind = numpy.float32 if values.dtype == numpy.float32 else numpy.float64
        return numpy.ma.filled(values.astype(kind), numpy.nan)
    return numpy.asarray(values)


def _samples(values: ArrayLike) -> numpy.ndarray:
    """A log as the core reads it: contiguous float64, NaN where a sample is absent or masked."""
    return numpy.ascontiguousarray(_absent_as_nan(values), dtype=numpy.float64)


def _path(path: Path) -> str:
    """A file name as the system takes it: a str, bytes (decoded as os.fsdecode does) or a
    path-like object (pathlib.Path)."""
    return os.fsdecode(path)


class _Required:
    """The default of an argument that must be given, where it follows one that need not be:
    `den` and `target` come after `vs`, which `vs_from` makes optional."""

    def __repr__(self):
        return "<required>"


_REQUIRED: Any = _Required()


def _require_curves(function: str, vs, vs_from, **given) -> None:
    """Refuses, as Python refuses a call without a required argument, curves left out: Vs only
    where vs_from estimates it."""
    for name, value in given.items():
        if value is _REQUIRED:
            raise TypeError(f"{function}() missing required argument: '{name}'")
    if vs is None and vs_from is None:
        raise TypeError(f"{function}() missing required argument: 'vs' (or vs_from= to estimate "
                        f"Vs from Vp)")


def _is_column_number(value) -> bool:
    """Whether a curve is given by its column: an integer of any kind (Python's, numpy's, or
    any numbers.Integral), never a truth value, and never a text, whatever it holds."""
    return isinstance(value, (numbers.Integral, numpy.integer)) and \
        not isinstance(value, (bool, numpy.bool_))


def _told_apart(names: List[str]) -> List[str]:
    """Names with those written more than once told apart as lasio does: the first as it is,
    the next ones with ":1", ":2" ... (DEPTH, DEPTH:1)."""
    seen: Dict[str, int] = {}
    unique = []
    for name in names:
        count = seen.get(name, 0)
        unique.append(name if count == 0 else f"{name}:{count}")
        seen[name] = count + 1
    return unique


class Log:
    """A well-log file as read: `names`, `units` and `descriptions` of its curves (as the file
    writes them, a name written twice kept twice), `well` (the ~Well items, mnemonic -> value
    text; STRT and STOP the ends of the depth range opening the file took, in the order its
    records run), `null` (its null marker), `format` ("las" or "export"), `warnings` (what opening
    and reading it found: values read as absent, values run together), and `data`, a float64 array of (samples, curves), curve 0 the depth, increasing down
    the hole (a log recorded upwards is turned round), absent values as NaN (never a depth: a
    depth equal to the null marker is still a depth)."""

    names: List[str]
    units: List[str]
    descriptions: List[str]
    well: Dict[str, str]
    null: float
    format: str
    data: numpy.ndarray
    warnings: List[str]

    def __init__(self, names, units, descriptions, well, null, format, data, warnings):
        self.names = names
        self.units = units
        self.descriptions = descriptions
        self.well = well
        self.null = null
        self.format = format
        self.data = data
        self.warnings = warnings

    def curve(self, name: Union[str, int]) -> numpy.ndarray:
        """The column of the first curve of that name (any case), or of that column number (an
        int, numpy's too). A text is always a name: "4" is the curve called 4."""
        if _is_column_number(name):
            return self.data[:, int(name)]
        if not isinstance(name, str):
            raise SettingsError(f"name={name!r}: expected a curve's name or a column number")
        for column, own in enumerate(self.names):
            if own.lower() == name.lower():
                return self.data[:, column]
        raise Error(f'The file has no curve named "{name}" (its curves: {", ".join(self.names)}).')

    def to_pandas(self):
        """The data as a pandas DataFrame indexed by the depth (the first curve), a column per
        other curve (pandas must be installed). A name the file writes more than once is told
        apart as lasio does (DEPTH, DEPTH:1, DEPTH:2); the Log's own names stay as written. The
        units, by name (the index's too), are in the frame's attrs["units"]."""
        import pandas

        names = _told_apart(list(self.names))
        frame = pandas.DataFrame(self.data[:, 1:], columns=names[1:],
                                 index=pandas.Index(self.data[:, 0], name=names[0]))
        frame.attrs["units"] = dict(zip(names, self.units))
        return frame

    def __repr__(self):
        return f"<velkaro.Log {len(self.names)} curves x {self.data.shape[0]} samples>"


def read_log(path: Path, format: Optional[str] = None) -> Log:
    """Reads a LAS (1.2, 2.0, single-data-set 3.0) or OpendTect export file; `format` "las" or
    "export" (any case) overrides its extension."""
    return Log(*_velkaro.read_log(_path(path), format))


def _series(values) -> numpy.ndarray:
    """An angle-wise series of the report as float64, NaN where it has no value."""
    return numpy.array([numpy.nan if v is None else v for v in values], dtype=numpy.float64)


class TargetResult:
    """A further target's correlations with the same EEI logs, with every figure the target has:
    `target` (as named), `target_curve` (the well's curve taken for it), `correlated_samples`,
    `corr` (float64, r at every chi from -90 to 90), `peak_chi`, `peak_corr`, `best_chi`,
    `best_corr`, `min_chi`, `min_corr`, `peak_chi_fine`, `peak_corr_fine`, `peak_chi_interval`,
    `peak_chi_interval_wraps`, `peak_corr_interval`, `peak_spearman`, `bootstrap`; or `error`,
    why it has none."""

    target: str
    target_curve: str
    corr: Optional[numpy.ndarray]
    error: Optional[str]

    def __init__(self, record: Dict[str, Any]):
        self._record = record
        self.target = record["target"]
        self.target_curve = record["target_curve"]
        self.error = record.get("error")
        self.corr = _series(record["corr"]) if "corr" in record else None

    def __getattr__(self, name):
        record = self.__dict__.get("_record", {})
        if name in record:
            return record[name]
        raise AttributeError(name)

    def to_dict(self) -> Dict[str, Any]:
        return copy.deepcopy(self._record)

    def __repr__(self):
        if self.error:
            return f"<velkaro.TargetResult {self.target}: {self.error}>"
        return f"<velkaro.TargetResult {self.target}: strongest chi {self.peak_chi}>"


class Result:
    """One well's analysis. Its attributes are the fields of `velkaro-cli --json`'s object
    (`to_dict()` gives that object exactly): `file`, `warnings`, `target`, `target_curve`,
    `samples`, `correlated_samples`, `top_depth`, `bottom_depth`, `avg_vp`, `avg_vs`,
    `avg_den`, `k`, `constants`, `chi` (the selected angle), `corr` (float64, r at every chi from
    -90 to 90), `peak_chi`, `peak_corr`, `best_chi`, `best_corr`, `min_chi`, `min_corr`,
    `peak_chi_fine`, `peak_corr_fine`, `peak_chi_interval` ([low, high]; low > high for an
    interval across +-90, with `peak_chi_interval_wraps` true), `peak_corr_interval`,
    `peak_spearman`, `bootstrap`,
    `range_check`, `vp_unit`, `vs_unit`, `vs_source` (where Vs came from: "measured: DTS", or
    "estimated: mudrock" for Vs estimated from Vp by `vs_from`), `vs_estimated` (whether it
    was), `vs_estimate_check` (where a measured Vs and `vs_from` were both given and the well has
    the curve: the estimate against it, {relation, against, r, mean_difference, samples}; None
    otherwise), `eei_min`, `eei_max`, `set_aside`, and `also_targets` (a TargetResult per further
    target). `write_las` writes the LAS file of the analysis, an estimated Vs among its curves."""

    file: str
    warnings: List[str]
    target: str
    target_curve: str
    samples: int
    chi: int
    corr: numpy.ndarray
    peak_chi: int
    peak_corr: float
    vs_source: str
    vs_estimated: bool
    vs_estimate_check: Optional[Dict[str, Any]]
    also_targets: List[TargetResult]

    def __init__(self, analysis):
        self._analysis = analysis
        self._record = analysis.report()
        self.corr = _series(self._record["corr"])
        # The record has the check only where one was made; the attribute is always there.
        self.vs_estimate_check = self._record.get("vs_estimate_check")
        self.also_targets = [TargetResult(t) for t in self._record["also_targets"]]

    def __getattr__(self, name):
        record = self.__dict__.get("_record", {})
        if name in record:
            return record[name]
        raise AttributeError(name)

    def __dir__(self):
        return sorted(set(super().__dir__()) | set(self._record))

    def to_dict(self) -> Dict[str, Any]:
        """The object `velkaro-cli --json` prints for the same well and settings."""
        return copy.deepcopy(self._record)

    def write_las(self, path: Path, chi: Optional[int] = None) -> None:
        """Writes what `velkaro-cli --las` writes: the window's curves with EEI at `chi` (the
        selected angle when not given). A path that is the analysed file is refused."""
        self._analysis.write_las(_path(path), chi)

    def __repr__(self):
        return (f"<velkaro.Result {self.file}: {self.target} strongest at chi {self.peak_chi}, "
                f"r {self.peak_corr:.3f}>")


def _settings(vp, vs, den, target, color, also_targets, top, bottom, vp_unit, vs_unit, k, norms,
              range_check, resamples, seed, chi, vs_from) -> Dict[str, Any]:
    return dict(vp=vp, vs=vs, den=den, target=target, color=color, also_targets=also_targets,
                top=top, bottom=bottom, vp_unit=vp_unit, vs_unit=vs_unit, k=k, norms=norms,
                range_check=range_check, resamples=resamples, seed=seed, chi=chi, vs_from=vs_from)


def analyse(path: Path, vp: Curve, vs: Optional[Curve] = None, den: Curve = _REQUIRED,
            target: Curve = _REQUIRED, color: Optional[Curve] = None, top: Optional[float] = None,
            bottom: Optional[float] = None, vp_unit: str = "auto", vs_unit: str = "auto",
            also_targets: Union[Curve, Sequence[Curve]] = (), k: Optional[float] = None,
            norms: Optional[Tuple[float, float, float]] = None, range_check: bool = True,
            resamples: int = 1000, seed: Optional[int] = None, chi: Optional[int] = None,
            format: Optional[str] = None, vs_from: Optional[str] = None) -> Result:
    """The analysis of one well, as velkaro-cli analyses it. Curves are names (a LAS mnemonic or
    export column, any case), column numbers, or lists of names tried in order; `also_targets`
    is one curve or a list of them; vp_unit and vs_unit are "auto" (by the header unit), "none"
    or "FROM:TO" ("us/ft:m/s"); norms is (vp0, vs0, den0); chi, the angle the LAS file is
    written at, is a whole angle from -90 to 90; format is "las" or "export" (any case).
    `vs_from` estimates Vs from Vp by a relation for brine-saturated rock, as
    `velkaro-cli --vs-from` does: "mudrock", "gc-sandstone", "gc-limestone", "gc-dolomite",
    "gc-shale", or "gc-mix:VSH" (sandstone and shale by the shale-volume curve named, one name);
    without `vs` every well takes the estimate, with it only a well lacking the curve, while a
    well that has it checks the estimate against it."""
    _require_curves("analyse", vs, vs_from, den=den, target=target)
    settings = _settings(vp, vs, den, target, color, also_targets, top, bottom, vp_unit, vs_unit,
                         k, norms, range_check, resamples, seed, chi, vs_from)
    return Result(_velkaro.analyse(_path(path), format, settings))


def _own_name(array: Any) -> Optional[str]:
    """The curve name an array comes with: a pandas Series' (or Index's) own name, a frame's
    column name; None for an array without one."""
    name = getattr(array, "name", None)
    return name if isinstance(name, str) and name else None


def _keys_said(keys: Sequence[Any], of_one: str, of_many: str) -> str:
    """Keys of a dict as a refusal names them: "'DT' is not a part", "'DT', 'GR' are not
    parts"."""
    return ", ".join(repr(key) for key in keys) + " " + (of_one if len(keys) == 1 else of_many)


def _part_names(names: Optional[Mapping[str, str]]) -> Dict[str, str]:
    """`names` of analyse_arrays, refused where a key is no part: a curve's name given as a key
    (names={"DT": ...}) would otherwise be passed over, and the array left with its default."""
    names = dict(names or {})
    unknown = [key for key in names if key not in _PARTS]
    if unknown:
        raise SettingsError(
            f"names: {_keys_said(unknown, 'is not a part', 'are not parts')} (the parts: "
            f"{', '.join(_PARTS)}); map each part to its curve's name, as names={{'vp': 'DT'}}")
    return names


def _units_of(units: Optional[Mapping[str, str]],
              arrays: List[Tuple[Optional[str], str]]) -> List[str]:
    """The header unit of each array, (its part or None, its curve name), as the docstring of
    analyse_arrays states the rule: by curve name, else by part, else none; a frame's own units
    (df.attrs["units"]) taken by curve name, its other curves left aside."""
    units = dict(units or {})
    curve_names = {name for _, name in arrays}
    by_part = {key for key in units if key in _PARTS and key not in curve_names}
    by_name = [key for key in units if key in curve_names]
    unknown = [key for key in units if key not in _PARTS and key not in curve_names]
    frame = bool(unknown) and bool(by_name) and not by_part
    if unknown and not frame:
        raise SettingsError(
            f"units: {_keys_said(unknown, 'names', 'name')} no part and no array given (the "
            f"parts: {', '.join(_PARTS)}; the arrays' names: "
            f"{', '.join(name for _, name in arrays)}); key each unit by part or by the array's "
            f"curve name. A frame's units (df.attrs['units']) are taken by curve name: give its "
            f"columns as they are (pandas Series, named), or name the arrays with names=")
    found = []
    for part, name in arrays:
        by_its_name = units.get(name)
        by_its_part = units.get(part) if part in by_part else None
        array = f"the {part} array {name}" if part else f"the array {name}"
        if by_its_name is not None and by_its_part is not None:
            raise SettingsError(
                f"units: {array} is given a unit twice, by its part ({by_its_part!r}) and by its "
                f"name ({by_its_name!r}); give it once")
        if frame and by_its_name is None:
            raise SettingsError(
                f"units is a frame's, keyed by curve name (it holds curves no array goes by), but "
                f"has no unit for {array}: give the frame's column itself (a named pandas "
                f"Series), name the array's curve with names=, or add the unit of {name}")
        unit = by_its_name if by_its_name is not None else by_its_part
        found.append("" if unit is None else str(unit))
    return found


def analyse_arrays(depth: ArrayLike, vp: ArrayLike, vs: Optional[ArrayLike] = None,
                   den: ArrayLike = _REQUIRED, target: ArrayLike = _REQUIRED,
                   color: Optional[ArrayLike] = None,
                   also_targets: Union[Sequence[ArrayLike], Mapping[str, ArrayLike]] = (),
                   names: Optional[Mapping[str, str]] = None,
                   units: Optional[Mapping[str, str]] = None, top: Optional[float] = None,
                   bottom: Optional[float] = None, vp_unit: str = "auto", vs_unit: str = "auto",
                   k: Optional[float] = None,
                   norms: Optional[Tuple[float, float, float]] = None, range_check: bool = True,
                   resamples: int = 1000, seed: Optional[int] = None,
                   chi: Optional[int] = None, vs_from: Optional[str] = None,
                   curves: Optional[Mapping[str, ArrayLike]] = None) -> Result:
    """The same analysis of arrays (NaN, or masked in a numpy masked array, where a value is
    absent), as if they were the curves of a LAS file. `also_targets` is a list of arrays or a
    dict of name -> array; `curves`, a dict of name -> array, gives further curves that file
    would hold, analysed as none of the logs.

    Each array goes by a curve name, the one the result gives: a part's ("depth", "vp", "vs",
    "den", "target", "color") is its name in `names` (part -> name; any other key is refused),
    else the name of a pandas Series or Index given (a frame's column), else DEPT, VP, VS, DEN,
    TARGET or COLOR; a further target's is its key (in a list: a Series' name, else TARGET_1,
    TARGET_2 ...), and one of `curves`' its key. `units` gives the header units that decide
    conversions ("auto") and physical ranges as a file's do, each array none by default. Its
    keys are the arrays' curve names or parts: a key an array goes by is that array's name, any
    other must be a part (a part left out, color without a colour log, takes none). Keys that
    are neither are refused, but for a frame's own units (`df.attrs["units"]` of
    `Log.to_pandas()`, by curve name): a dict that names at least one array given and holds no
    part is one, its other curves are left aside, and every array must find its unit there
    (give the frame's columns as they are, or name the arrays by `names`). An array given a
    unit twice, by its part and by its name, is refused.
    `vs_from` estimates Vs from Vp as `analyse` does, `vs` then optional; Vp's unit must be m/s,
    ft/s or km/s after conversion, and "gc-mix:VSH" takes the shale volume from the array named
    VSH (any case) among those given, as it would the file's curve: a part so named, a further
    target or one of `curves`."""
    _require_curves("analyse_arrays", vs, vs_from, den=den, target=target)
    names = _part_names(names)
    # Vs and the colour log are the parts that may be left out.
    parts = [("depth", depth), ("vp", vp), ("vs", vs), ("den", den), ("target", target),
             ("color", color)]
    parts = [(part, array) for part, array in parts
             if array is not None or part not in ("vs", "color")]
    if isinstance(also_targets, Mapping):
        further = [(str(name), array) for name, array in also_targets.items()]
    else:
        further = [(_own_name(array) or f"TARGET_{i + 1}", array)
                   for i, array in enumerate(also_targets)]
    # (part or None, curve name, array): a part's name from `names`, else the array's own.
    named = [(part, str(names[part]) if part in names else _own_name(array) or _PARTS[part],
              array) for part, array in parts]
    named += [(None, name, array)
              for name, array in further + [(str(n), a) for n, a in (curves or {}).items()]]
    columns = [_samples(array) for _, _, array in named]
    mnemonics = [name for _, name, _ in named]
    unit_list = _units_of(units, [(part, name) for part, name, _ in named])
    roles = {part: column for column, (part, _) in enumerate(parts) if part != "depth"}
    also = list(range(len(parts), len(parts) + len(further)))
    settings = dict(top=top, bottom=bottom, vp_unit=vp_unit, vs_unit=vs_unit, k=k, norms=norms,
                    range_check=range_check, resamples=resamples, seed=seed, chi=chi,
                    vs_from=vs_from)
    return Result(_velkaro.analyse_arrays(columns, mnemonics, unit_list, roles, also, settings))


def _column(values: List[Any]) -> numpy.ndarray:
    """A column of the table as numpy keeps it: truths as bool (objects, None where a row has
    none), whole numbers as int64, numbers as float64 (NaN where a row has none), texts as
    objects (None where a row has none)."""
    present = [v for v in values if v is not None]
    if present and all(isinstance(v, bool) for v in present):
        return numpy.array(values, dtype=bool if len(present) == len(values) else object)
    if values and len(present) == len(values) and all(isinstance(v, int) for v in values):
        return numpy.array(values, dtype=numpy.int64)
    if all(isinstance(v, (int, float)) for v in present):
        return numpy.array([numpy.nan if v is None else v for v in values], dtype=numpy.float64)
    return numpy.array(values, dtype=object)


def analyse_field(paths: Union[Path, Sequence[Path]], vp: Curve, vs: Optional[Curve] = None,
                  den: Curve = _REQUIRED, target: Curve = _REQUIRED,
                  color: Optional[Curve] = None, top: Optional[float] = None,
                  bottom: Optional[float] = None, vp_unit: str = "auto", vs_unit: str = "auto",
                  also_targets: Union[Curve, Sequence[Curve]] = (), k: Optional[float] = None,
                  norms: Optional[Tuple[float, float, float]] = None, range_check: bool = True,
                  resamples: int = 1000, seed: Optional[int] = None, chi: Optional[int] = None,
                  format: Optional[str] = None, tops: Optional[Path] = None,
                  zones: Optional[Union[str, Sequence[str]]] = None, pool: bool = False,
                  norm_from_wells: bool = False, tops_unit: Optional[str] = None,
                  vs_from: Optional[str] = None
                  ) -> "Union[pandas.DataFrame, Dict[str, numpy.ndarray]]":
    """Every well of a field, as `velkaro-cli --csv` analyses them (`paths` a list of files, or
    one file as a str, bytes or pathlib.Path): a row per well (with `tops`, a CSV file of
    formation tops, a row per well and zone; `zones` keeps only those) and target, with the
    same columns, in the same order, holding the same values. `pool` adds each zone's
    samples of all the wells analysed as one well; `tops_unit` ("M" or "FT", as
    `velkaro-cli --tops-unit`) gives the unit of every top, as a unit column of the tops file
    may, and tops in another unit than a well's depths are converted; `norm_from_wells`
    normalises every well by the means over all the wells' windows. `vs_from` estimates Vs from
    Vp as `analyse` does: with `vs`, only for the wells that lack the curve, and each row's
    `vs_source` says which Vs it took ("measured: DTS", "estimated: gc-shale"; a pooled zone's,
    "each well's own"). A well that fails says why in its `error` column and the others go on.
    Returns a pandas DataFrame, or without pandas a dict of numpy arrays (column name -> array);
    the wells are analysed in parallel, one per core."""
    _require_curves("analyse_field", vs, vs_from, den=den, target=target)
    # One path is one well, never a list of its letters.
    if isinstance(paths, (str, bytes, PathLike)):
        paths = [paths]
    if isinstance(zones, str):
        zones = [zones]
    settings = _settings(vp, vs, den, target, color, also_targets, top, bottom, vp_unit, vs_unit,
                         k, norms, range_check, resamples, seed, chi, vs_from)
    names, rows = _velkaro.analyse_field([_path(p) for p in paths], format, settings,
                                         None if tops is None else _path(tops), list(zones or []),
                                         bool(pool), bool(norm_from_wells), tops_unit)
    table = {name: _column([row[i] for row in rows]) for i, name in enumerate(names)}
    try:
        import pandas
    except ImportError:
        return table
    return pandas.DataFrame(table, columns=names)


def eei(vp: ArrayLike, vs: ArrayLike, den: ArrayLike, chi: Union[float, ArrayLike],
        norms: Optional[Tuple[float, float, float]] = None,
        k: Optional[float] = None) -> numpy.ndarray:
    """EEI (Whitcombe et al., 2002) of every sample, at `chi` degrees: a number gives one log,
    an array of angles one row per angle. Vp, Vs and density as the arrays give them (NaN,
    masked, 0 or below: NaN). norms (vp0, vs0, den0) and k default to the logs' means over
    their valid samples and the mean of (Vs/Vp)^2, as an analysis of these logs would take
    them; given, they must be positive numbers (k: 0 or more)."""
    angles = numpy.atleast_1d(_samples(chi))
    rows = _velkaro.eei(_samples(vp), _samples(vs), _samples(den), angles, norms, k)
    return rows[0] if numpy.ndim(chi) == 0 else rows


def write_las(path: Path, result: Result, chi: Optional[int] = None) -> None:
    """Writes what `velkaro-cli --las` writes for the analysis `result`: the window's curves of
    the analysed file with EEI at `chi` (the selected angle when not given)."""
    if not isinstance(result, Result):
        raise TypeError("write_las takes the Result of velkaro.analyse or analyse_arrays; a Log "
                        "holds no EEI to write")
    result.write_las(path, chi)


def project(intercept: ArrayLike, gradient: ArrayLike, chi: float) -> numpy.ndarray:
    """EEI reflectivity R(chi) = intercept cos chi + gradient sin chi (chi in degrees) of every
    sample of two arrays of one shape, any shape (a masked sample as NaN): float32 in, float32
    out (float64 otherwise), each product and sum taken in float64. The interpreter's lock is
    released while it runs, so that it serves dask.array.map_blocks over a volume."""
    p, g = _absent_as_nan(intercept), _absent_as_nan(gradient)
    if p.dtype == numpy.float32 and g.dtype == numpy.float32:
        return _velkaro.project32(p, g, float(chi))
    return _velkaro.project64(p.astype(numpy.float64, copy=False),
                              g.astype(numpy.float64, copy=False), float(chi))


def fit_intercept_gradient(stacks: Sequence[ArrayLike],
                           angles: Sequence[float]) -> Tuple[numpy.ndarray, numpy.ndarray]:
    """The intercept A and gradient B of angle stacks (two or more arrays of one shape, their
    mean incidence angles in degrees; a masked sample as NaN): the least-squares line
    R(theta) = A + B sin^2 theta of every sample, in the stacks' type (float32 if they all are,
    else float64). Releases the interpreter's lock while it runs."""
    arrays = [_absent_as_nan(stack) for stack in stacks]
    if len(arrays) != len(angles):
        raise SettingsError("give one angle for each stack")
    if arrays and all(a.dtype == numpy.float32 for a in arrays):
        return _velkaro.fit32(arrays, [float(a) for a in angles])
    return _velkaro.fit64([a.astype(numpy.float64, copy=False) for a in arrays],
                          [float(a) for a in angles])


def read_segy(path: Path, traces: Optional[slice] = None) -> Tuple[numpy.ndarray, Dict[str, Any]]:
    """Traces of a SEG-Y file (revision 0 or 1, IBM or IEEE samples) as a float32 array of
    [traces, samples], and its headers: "text" (the textual header as ASCII), "format" ("ibm"
    or "ieee"), "samples", "sample_interval_us", "trace_count", and the "inlines" and
    "crosslines" of the traces read. `traces` is a slice of trace numbers with step 1."""
    start, stop = 0, None
    if traces is not None:
        if traces.step not in (None, 1) or (traces.start or 0) < 0 or \
                (traces.stop is not None and traces.stop < 0):
            raise SettingsError("traces must be a slice of trace numbers from 0, step 1")
        start, stop = traces.start or 0, traces.stop
    return _velkaro.read_segy(_path(path), start, stop)
