~Version Information Section
 VERS.          2.0: CWLS log ASCII Standard -VERSION 2.0
 WRAP.          NO : One line per depth step
#
~Well Information Section
#
 STRT .M           1500 :
 STOP .M         1500.5 :
 STEP .M           0.25 :
 NULL .         -999.25 :
#
~Curve Information Section
#
 DEPT.M     : Depth
 DT  .US/F  : Sonic
 DTS .US/F  : Shear sonic
 RHOB.G/C3  : Density
EEI(-45)                      .UNKNOWN             : 5     Name = EEI-45 - Type = Extended Elastic Impedance
#
~A
 1500.0000             100             180             2.3       202.19391
 1500.2500             101         -999.25            2.31         -999.25
 1500.5000             102             182            2.32       269.01598
