~Version
 VERS.   2.0 : CWLS log ASCII Standard -VERSION 2.0
 WRAP.   NO  : One line per depth step
~Well
 STRT.M      1000.0 : START DEPTH
 STOP.M      1001.0 : STOP DEPTH
 STEP.M         0.5 : STEP
 NULL.      -999.25 : NULL VALUE
 WELL.   Columns past the curves : WELL
~Curve
 DEPT.M     : Depth
 DT  .US/F  : Sonic
 RHOB.G/C3  : Density
~A  DEPT      DT      RHOB    NPHI    GR
# the last two columns have no curve line above
1000.0    95.5    2.41    0.25    61.0
1000.5    96.0    2.43 -999.25    58.5

1001.0    97.25   2.44    0.27    60.0
