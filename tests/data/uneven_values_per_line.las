~Version
 VERS.   2.0 : CWLS log ASCII Standard -VERSION 2.0
 WRAP.   NO  : One line per depth step
~Well
 STRT.M      1000.0 : START DEPTH
 STOP.M      1001.5 : STOP DEPTH
 STEP.M         0.5 : STEP
 NULL.      -999.25 : NULL VALUE
~Curve
 DEPT.M     : Depth
 DT  .US/F  : Sonic
 RHOB.G/C3  : Density
~A
1000.0    95.5    2.41
1000.5    96.0    2.43
1001.0    97.25   2.44    0.27    60.0
1001.5    98.0    2.45
